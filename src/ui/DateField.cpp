#include "ui/DateField.h"

#include "ui/KeyFilters.h"

#include <QDateEdit>

namespace ui {

void setUpDateField(QDateEdit* field) {
    field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    field->setCalendarPopup(true);
    // Room for the whole date and the calendar's button beside it.
    const int wide = field->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 40;
    if (field->minimumWidth() < wide)
        field->setMinimumWidth(wide);
    installEnterToNext(field);
}

QDateEdit* newDateField(const QString& name, const QDate& day, QWidget* parent) {
    auto* field = new QDateEdit(day, parent);
    field->setObjectName(name);
    setUpDateField(field);
    return field;
}

} // namespace ui

#include "ui/NumberEntry.h"

#include "core/Numbers.h"
#include "ui/Messages.h"

#include <QLineEdit>

namespace ui {

bool readNumber(QLineEdit* field, const QString& caption, core::Money& value) {
    try {
        value = core::toNumber(field->text());
        return true;
    } catch (const core::ConversionError& e) {
        const QString reason =
            e.reason().isEmpty() ? QString() : QStringLiteral("（") + e.reason() + QStringLiteral("）");
        warning(caption + QStringLiteral("“") + core::quotedEntry(field->text()) +
                QStringLiteral("”不是有效的数值") + reason + QStringLiteral("，请重新输入 ！"));
        field->setFocus();
        return false;
    }
}

void zeroIfEmpty(QLineEdit* field) {
    if (!field->text().trimmed().isEmpty())
        return;
    field->setText(QStringLiteral("0"));
    // Selected once the key that emptied the field is through: the line edit sets its cursor
    // after telling of the change.
    if (field->window()->focusWidget() == field)
        QMetaObject::invokeMethod(field, &QLineEdit::selectAll, Qt::QueuedConnection);
}

} // namespace ui

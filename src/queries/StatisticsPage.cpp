/*
 * Shared helpers that the statistics pages use to set up and read their period pickers, total
 * fields and choice lists, and to export the list shown.
 */
#include "queries/StatisticsPage.h"

#include "core/Clock.h"
#include "core/Numbers.h"
#include "shell/Subsystems.h"
#include "ui/FieldWidths.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

namespace queries {

void resetPeriod(QDateEdit* from, QDateEdit* to) {
    const QDate today = core::Clock::today();
    from->setDate(today.addDays(-30));
    to->setDate(today);
}

DateRange periodOf(const QDateEdit* from, const QDateEdit* to) {
    return dateRange(from->date(), to->date());
}

void keepColumnsInView(QTableView* grid, const ui::RecordModel& model) {
    // The minimum width adds both frame sides and the vertical scroll bar's width to the sum of
    // the model's column widths, so the columns still fit when that bar appears.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (const ui::Column& c : model.columnList())
        width += c.width;
    grid->setMinimumWidth(width);
}

void setUpTotalField(QLineEdit* field) {
    field->setReadOnly(true);
    // Out of the Tab order: the keyboard goes from the conditions to the list.
    field->setFocusPolicy(Qt::ClickFocus);
    ui::showsNumbers(field);
}

void fillChoices(QComboBox* list, const QStringList& names) {
    list->clear();
    // The blank first entry lets the user pick no name; index -1 leaves even that entry
    // unselected.
    list->addItem(QString());
    list->addItems(names);
    list->setCurrentIndex(-1);
}

void exportList(const ui::RecordModel& shown, const RowsShown& rows, QWidget* parent) {
    const shell::ListExporter& exporter = shell::Subsystems::listExporter();
    // With no exporter registered, the user gets a notice and rows() is never called.
    if (!exporter) {
        ui::notice(QStringLiteral("导出功能尚未提供。"));
        return;
    }
    exporter(shown, rows(), parent);
}

} // namespace queries

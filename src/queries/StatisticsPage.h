#pragma once

#include "queries/Totals.h"

#include "core/ListSource.h"
#include "queries/StatisticsStore.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class QWidget;

namespace ui {
class RecordModel;
}

namespace queries {

// What the statistics pages share: the period pickers, the total fields, the choice lists and
// the export of the list shown.

// The period a page opens with: the last thirty days up to today.
void resetPeriod(QDateEdit* from, QDateEdit* to);
DateRange periodOf(const QDateEdit* from, const QDateEdit* to);

// A list beside a chart keeps the room its columns need.
void keepColumnsInView(QTableView* grid, const ui::RecordModel& model);

// A read-only total field.
void setUpTotalField(QLineEdit* field);

// An empty entry first, then names, with nothing chosen.
void fillChoices(QComboBox* list, const QStringList& names);

// Reads the rows of the list shown afresh, for the export.
using RowsShown = std::function<std::unique_ptr<core::ListSource>()>;
// Hands the list shown to the spreadsheet exporter, which reads its rows afresh.
void exportList(const ui::RecordModel& shown, const RowsShown& rows, QWidget* parent);

} // namespace queries

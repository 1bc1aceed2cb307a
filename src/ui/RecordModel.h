#pragma once

#include "core/Database.h"

#include <QAbstractTableModel>
#include <QVector>

class QTableView;

namespace ui {

enum class DisplayFormat { Plain, Money /* ￥0.00 */, General /* shortest number */ };

// One grid column: which field, its title, how it is shown. The exporter reads the same list,
// so what is exported is what the grid shows.
struct Column {
    QString field;
    QString title;
    DisplayFormat format = DisplayFormat::Plain;
    bool zeroShowsEmpty = false;
    int width = 0; // starting width in pixels; 0 = fit the title
};

// A read-only table model over a RecordSet.
class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordModel(QVector<Column> columns, QObject* parent = nullptr);

    void setRecords(core::RecordSet records); // a newly opened list
    void close();                             // the list is closed: no rows
    bool isOpen() const { return open_; }
    const core::RecordSet& records() const { return records_; }
    const QVector<Column>& columnList() const { return columns_; }

    // The shown text of a cell, as the grid draws it.
    QString displayText(int row, int column) const;
    QVariant fieldValue(int row, const QString& field) const;
    int findRow(const QString& field, const QVariant& value) const; // -1 when absent

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<Column> columns_;
    QVector<int> sourceColumn_; // record column of each grid column, -1 when absent
    core::RecordSet records_;
    bool open_ = false;
};

enum class LastColumn { Stretch, Fixed };

// Shows a model in a grid as every list of the program does: no row numbers, each column at its
// starting width, the last column optionally filling the rest.
void bindGrid(QTableView* grid, RecordModel* model, LastColumn last = LastColumn::Stretch);

} // namespace ui

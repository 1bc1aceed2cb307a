#pragma once

#include "core/Database.h"
#include "core/ListSource.h"

#include <QAbstractTableModel>
#include <QVector>
#include <memory>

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

// A read-only table model over a list that it reads a page at a time, as the grid scrolls
// (canFetchMore / fetchMore): the first screen shows at once, whatever the list's length.
class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 200;

    explicit RecordModel(QVector<Column> columns, QObject* parent = nullptr);

    // A newly opened list, in the order last chosen by a click on a column title.
    void setSource(std::unique_ptr<core::ListSource> source);
    // A small list read at once.
    void setRecords(core::RecordSet records);
    void close(); // the list is closed: no rows
    bool isOpen() const { return open_; }
    const QVector<Column>& columnList() const { return columns_; }
    // Rows whose field holds a value other than 0 are shown grey and struck out (records that
    // stay in the list but no longer count, such as voided ones). Empty: none.
    void setMutedByField(const QString& field) { mutedField_ = field; }
    bool isMuted(int row) const;

    // How many rows the whole list has (not only those read so far).
    qlonglong totalRows() const;

    // The shown text of a cell, as the grid draws it.
    QString displayText(int row, int column) const;
    QVariant fieldValue(int row, const QString& field) const;
    // The row whose field holds value, reading pages up to it; -1 when absent.
    int findRow(const QString& field, const QVariant& value);
    // Reads pages until row exists (or the list ends); false when the list is shorter.
    bool ensureRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Orders the list by the column's field, in SQL; columns the list cannot be ordered by are
    // left as they are. column -1: the list's own order.
    void sort(int column, Qt::SortOrder order) override;
    // Whether the last sort request could be honoured.
    bool sortedBy(int column) const { return sortColumn_ == column; }
    // The field the list is ordered by (empty: the list's own order) and the direction, so that
    // a fresh copy of the list can be read in the order shown.
    QString sortField() const { return sortColumn_ < 0 ? QString() : columns_.at(sortColumn_).field; }
    bool sortDescending() const { return sortColumn_ >= 0 && sortOrder_ == Qt::DescendingOrder; }

private:
    void readPage();
    void takeColumns(const QStringList& names);

    QVector<Column> columns_;
    QVector<int> sourceColumn_; // record column of each grid column, -1 when absent
    QStringList names_;
    QVector<QVector<QVariant>> rows_;
    std::unique_ptr<core::ListSource> source_;
    bool atEnd_ = true;
    bool open_ = false;
    mutable qlonglong total_ = -1;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString mutedField_;
};

enum class LastColumn { Stretch, Fixed };

// Shows a model in a grid as every list of the program does: no row numbers, each column at its
// starting width, the last column optionally filling the rest, and a click on a column title
// ordering the list by that column.
void bindGrid(QTableView* grid, RecordModel* model, LastColumn last = LastColumn::Stretch);

// Makes the row of index current and selected and scrolls it into view: a row just saved must be
// the one the operator sees, since 修改 and 删除 act on it.
void showRow(QTableView* grid, const QModelIndex& index);

} // namespace ui

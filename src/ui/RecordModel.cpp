#include "ui/RecordModel.h"

#include "core/Numbers.h"
#include "ui/ErrorBox.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>
#include <limits>

namespace ui {

RecordModel::RecordModel(QVector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , columns_(std::move(columns)) {}

void RecordModel::takeColumns(const QStringList& names) {
    names_ = names;
    sourceColumn_.clear();
    // A field may appear twice in a select (a computed column named like a stored one): the
    // last one wins, as the computed value comes after "*".
    for (const Column& c : columns_) {
        int found = -1;
        for (int i = 0; i < names_.size(); ++i)
            if (names_.at(i).compare(c.field, Qt::CaseInsensitive) == 0)
                found = i;
        sourceColumn_ << found;
    }
}

void RecordModel::setSource(std::unique_ptr<core::ListSource> source) {
    beginResetModel();
    source_ = std::move(source);
    rows_.clear();
    names_.clear();
    total_ = -1;
    open_ = true;
    atEnd_ = false;
    if (sortColumn_ >= 0 &&
        !source_->sortBy(columns_.at(sortColumn_).field, sortOrder_ == Qt::DescendingOrder))
        sortColumn_ = -1;
    readPage();
    endResetModel();
}

void RecordModel::setRecords(core::RecordSet records) {
    beginResetModel();
    source_.reset();
    takeColumns(records.columns());
    rows_.clear();
    for (int r = 0; r < records.rowCount(); ++r)
        rows_ << records.row(r);
    total_ = rows_.size();
    open_ = true;
    atEnd_ = true;
    endResetModel();
}

void RecordModel::close() {
    beginResetModel();
    source_.reset();
    rows_.clear();
    total_ = -1;
    open_ = false;
    atEnd_ = true;
    endResetModel();
}

void RecordModel::readPage() {
    const core::RecordSet page = source_->next(kPageRows);
    if (names_.isEmpty())
        takeColumns(page.columns());
    for (int r = 0; r < page.rowCount(); ++r)
        rows_ << page.row(r);
    atEnd_ = page.rowCount() < kPageRows;
}

qlonglong RecordModel::totalRows() const {
    if (!open_)
        return 0;
    if (total_ < 0)
        total_ = atEnd_ ? rows_.size() : source_->total();
    return total_;
}

bool RecordModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && open_ && !atEnd_;
}

void RecordModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const int before = rows_.size();
    core::RecordSet page;
    try {
        page = source_->next(kPageRows);
    } catch (const std::exception& e) {
        // The grid asks for more rows from the event loop: show the error and stop reading.
        atEnd_ = true;
        showError(e);
        return;
    }
    atEnd_ = page.rowCount() < kPageRows;
    if (page.isEmpty())
        return;
    if (names_.isEmpty())
        takeColumns(page.columns());
    beginInsertRows(QModelIndex(), before, before + page.rowCount() - 1);
    for (int r = 0; r < page.rowCount(); ++r)
        rows_ << page.row(r);
    endInsertRows();
}

bool RecordModel::ensureRow(int row) {
    while (row >= rows_.size() && canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
    return row >= 0 && row < rows_.size();
}

void RecordModel::sort(int column, Qt::SortOrder order) {
    if (!source_)
        return;
    const QString field = column >= 0 && column < columns_.size() ? columns_.at(column).field : QString();
    beginResetModel();
    rows_.clear();
    atEnd_ = false;
    // A click on a column title comes from the event loop, like scrolling: a failed read shows
    // its box and leaves the list empty, never ends the program.
    try {
        if (!source_->sortBy(field, order == Qt::DescendingOrder)) {
            sortColumn_ = -1;
            source_->sortBy(QString(), false);
        } else {
            sortColumn_ = field.isEmpty() ? -1 : column;
            sortOrder_ = order;
        }
        readPage();
    } catch (const std::exception& e) {
        atEnd_ = true;
        endResetModel();
        showError(e);
        return;
    }
    endResetModel();
}

QString RecordModel::displayText(int row, int column) const {
    const int src = sourceColumn_.value(column, -1);
    if (src < 0 || row < 0 || row >= rows_.size())
        return QString();
    const QVariant v = rows_.at(row).at(src);
    if (v.isNull())
        return QString();
    const Column& c = columns_.at(column);
    const bool isReal = v.typeId() == QMetaType::Double;
    const bool isInteger = v.typeId() == QMetaType::LongLong;
    // A list worked out in the program (a statement's running figures) holds exact amounts.
    const bool isAmount = v.metaType() == QMetaType::fromType<core::Money>();
    if (!isReal && !isInteger && !isAmount)
        return v.toString();
    try {
        // A REAL is read as the decimal it holds, without the binary noise of a sum.
        const core::Money amount = isAmount ? v.value<core::Money>() : core::Money::fromStored(v);
        if (c.zeroShowsEmpty && amount.isZero())
            return QString();
        if (c.format == DisplayFormat::Money)
            return core::formatMoney(amount);
        return isInteger ? v.toString() : core::formatGeneral(amount);
    } catch (const core::ConversionError&) {
        // Beyond what an amount can be: shown as stored, since a cell cannot report an error.
        return v.toString();
    }
}

QVariant RecordModel::fieldValue(int row, const QString& field) const {
    if (row < 0 || row >= rows_.size())
        return {};
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return rows_.at(row).at(i);
    throw core::DbError(QStringLiteral("没有名为 %1 的列").arg(field), 1);
}

bool RecordModel::isMuted(int row) const {
    if (mutedField_.isEmpty() || row < 0 || row >= rows_.size())
        return false;
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(mutedField_, Qt::CaseInsensitive) == 0)
            return rows_.at(row).at(i).toLongLong() != 0;
    return false;
}

int RecordModel::findRow(const QString& field, const QVariant& value) {
    int col = names_.indexOf(field); // exact names first, then ignoring case
    for (int i = 0; col < 0 && i < names_.size(); ++i)
        if (names_.at(i).compare(field, Qt::CaseInsensitive) == 0)
            col = i;
    if (col < 0)
        return -1;
    int row = 0;
    if (source_) {
        // The list tells where the row is, so a row that is not in it costs no reading at all.
        if (const std::optional<qlonglong> place = source_->placeOf(field, value)) {
            if (*place < 0 || *place > std::numeric_limits<int>::max())
                return -1;
            if (ensureRow(int(*place)) && rows_.at(int(*place)).at(col) == value)
                return int(*place);
            // Another till changed the list meanwhile: look for it row by row.
        }
    }
    for (;; ++row) {
        if (row >= rows_.size() && !ensureRow(row))
            return -1;
        if (rows_.at(row).at(col) == value)
            return row;
    }
}

int RecordModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.size();
}

int RecordModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_.size();
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(index.row(), index.column());
    if (role == Qt::ForegroundRole && isMuted(index.row()))
        return QBrush(Qt::gray);
    if (role == Qt::FontRole && isMuted(index.row())) {
        QFont font;
        font.setStrikeOut(true);
        return font;
    }
    if (role == Qt::TextAlignmentRole) {
        const int src = sourceColumn_.value(index.column(), -1);
        const QVariant v = src < 0 ? QVariant() : rows_.at(index.row()).at(src);
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
            v.metaType() == QMetaType::fromType<core::Money>())
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
        return columns_.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void showRow(QTableView* grid, const QModelIndex& index) {
    if (!index.isValid())
        return;
    grid->setCurrentIndex(index);
    grid->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void bindGrid(QTableView* grid, RecordModel* model, LastColumn last) {
    grid->setModel(model);
    grid->verticalHeader()->hide();
    QHeaderView* header = grid->horizontalHeader();
    header->setStretchLastSection(last == LastColumn::Stretch);
    for (int i = 0; i < model->columnList().size(); ++i)
        if (model->columnList().at(i).width > 0)
            grid->setColumnWidth(i, model->columnList().at(i).width);
    // A click on a title orders the list by that column (in SQL, so long lists too); a column
    // the list cannot be ordered by shows no indicator.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, model,
                     [grid, model, header](int section, Qt::SortOrder order) {
                         model->sort(section, order);
                         if (section >= 0 && !model->sortedBy(section)) {
                             const QSignalBlocker block(header);
                             header->setSortIndicator(-1, Qt::AscendingOrder);
                         }
                         if (model->rowCount() > 0)
                             grid->setCurrentIndex(model->index(0, 0));
                     });
}

} // namespace ui

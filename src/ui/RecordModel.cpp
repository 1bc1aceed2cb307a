#include "ui/RecordModel.h"

#include "core/Numbers.h"

#include <QHeaderView>
#include <QTableView>

namespace ui {

RecordModel::RecordModel(QVector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , columns_(std::move(columns)) {}

void RecordModel::setRecords(core::RecordSet records) {
    beginResetModel();
    records_ = std::move(records);
    sourceColumn_.clear();
    // A field may appear twice in a select (a computed column named like a stored one): the
    // last one wins, as the computed value comes after "*".
    for (const Column& c : columns_) {
        int found = -1;
        for (int i = 0; i < records_.columns().size(); ++i)
            if (records_.columns().at(i).compare(c.field, Qt::CaseInsensitive) == 0)
                found = i;
        sourceColumn_ << found;
    }
    open_ = true;
    endResetModel();
}

void RecordModel::close() {
    beginResetModel();
    records_ = core::RecordSet();
    open_ = false;
    endResetModel();
}

QString RecordModel::displayText(int row, int column) const {
    const int src = sourceColumn_.value(column, -1);
    if (src < 0)
        return QString();
    const QVariant v = records_.value(row, src);
    if (v.isNull())
        return QString();
    const Column& c = columns_.at(column);
    const bool numeric = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
    if (numeric && c.zeroShowsEmpty && v.toDouble() == 0)
        return QString();
    switch (c.format) {
    case DisplayFormat::Money:
        return numeric ? core::formatMoney(v.toDouble()) : v.toString();
    case DisplayFormat::General:
        return numeric ? core::formatGeneral(v.toDouble()) : v.toString();
    case DisplayFormat::Plain:
        break;
    }
    if (v.typeId() == QMetaType::Double)
        return core::formatGeneral(v.toDouble());
    return v.toString();
}

QVariant RecordModel::fieldValue(int row, const QString& field) const {
    return records_.value(row, field);
}

int RecordModel::findRow(const QString& field, const QVariant& value) const {
    const int col = records_.columnIndex(field);
    if (col < 0)
        return -1;
    for (int r = 0; r < records_.rowCount(); ++r)
        if (records_.value(r, col) == value)
            return r;
    return -1;
}

int RecordModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : records_.rowCount();
}

int RecordModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_.size();
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const int src = sourceColumn_.value(index.column(), -1);
        const QVariant v = src < 0 ? QVariant() : records_.value(index.row(), src);
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
        return columns_.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void bindGrid(QTableView* grid, RecordModel* model, LastColumn last) {
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(last == LastColumn::Stretch);
    for (int i = 0; i < model->columnList().size(); ++i)
        if (model->columnList().at(i).width > 0)
            grid->setColumnWidth(i, model->columnList().at(i).width);
}

} // namespace ui

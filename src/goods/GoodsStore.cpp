/*
 * Reads and writes goods in table Spb and goods categories in table SpFlb. Lists come from
 * core::pagedList over a ListQuery. Every insert, update and delete goes through core's audited
 * helpers with an audit::kGoods entry that holds a description and the code or name. The delete
 * functions read the row first so the audit entry can name what was removed. The find functions
 * return an empty optional when no row has the key.
 */
#include "goods/GoodsStore.h"

#include "core/AuditLog.h"
#include "core/Filter.h"
#include "core/HzSpell.h"
#include "core/RowWriter.h"

#include <stdexcept>

namespace goods {

namespace {

const QString kGoods = QStringLiteral("Spb");
const QString kCategories = QStringLiteral("SpFlb");

// Shared by goodsList and goodsSearch, so a search result sorts by the same columns as the full
// list.
core::ListQuery goodsQuery() {
    core::ListQuery q;
    q.table = kGoods;
    q.columns = QStringLiteral("*");
    q.sortable = {QStringLiteral("编码"), QStringLiteral("分类名称"), QStringLiteral("名称"),
                  QStringLiteral("单位"), QStringLiteral("进价"),     QStringLiteral("售价"),
                  QStringLiteral("库存"), QStringLiteral("条码"),     QStringLiteral("备注")};
    return q;
}

// Builds the stored values from a GoodsFields. Code and barcode are trimmed but the name is not.
// 拼音 is derived from the name by core::PyHeadOf on every save, so it follows renames.
core::ColumnValues goodsColumns(const GoodsFields& g) {
    return {{QStringLiteral("编码"), g.code.trimmed()},
            {QStringLiteral("名称"), g.name},
            {QStringLiteral("拼音"), core::PyHeadOf(g.name)},
            {QStringLiteral("分类名称"), g.category},
            {QStringLiteral("单位"), g.unit},
            {QStringLiteral("条码"), g.barcode.trimmed()},
            {QStringLiteral("进价"), g.purchasePrice.toVariant()},
            {QStringLiteral("售价"), g.salePrice.toVariant()},
            {QStringLiteral("库存"), g.stock.toVariant()},
            {QStringLiteral("库存下限"), g.reorderLevel.toVariant()},
            {QStringLiteral("备注"), g.remark}};
}

} // namespace

// The index is goodsSearch's column argument: 0 searches 编码, 1 searches 拼音, and so on up to 4 for
// 条码.
const QStringList& searchColumns() {
    static const QStringList columns{QStringLiteral("编码"), QStringLiteral("拼音"), QStringLiteral("名称"),
                                     QStringLiteral("分类名称"), QStringLiteral("条码")};
    return columns;
}

std::unique_ptr<core::ListSource> categoryList(core::Database& db) {
    core::ListQuery q;
    q.table = kCategories;
    q.columns = QStringLiteral("*");
    q.sortable = {QStringLiteral("分类名称")};
    return core::pagedList(db, q);
}

QStringList categoryNames(core::Database& db) {
    QStringList names;
    // Names come back in ID order.
    core::Query(db, QStringLiteral("select 分类名称 from SpFlb order by ID"))
        .forEachRow([&names](const QVector<QVariant>& row) { names << row.at(0).toString(); });
    return names;
}

// True when another row already has this name. exceptKey leaves out the row being edited, so
// renaming category 7 to its own name is not a clash.
bool categoryNameTaken(core::Database& db, const QString& name, qlonglong exceptKey) {
    return !core::Query(db, QStringLiteral("select ID from SpFlb where 分类名称=:mc and ID<>:id"))
                .bind(QStringLiteral(":mc"), name)
                .bind(QStringLiteral(":id"), exceptKey)
                .open()
                .isEmpty();
}

qlonglong insertCategory(core::Database& db, const QString& name) {
    return core::auditedInsert(db, kCategories, {{QStringLiteral("分类名称"), name}},
                               {core::audit::kGoods, QStringLiteral("新增商品分类 %1").arg(name), name});
}

void updateCategory(core::Database& db, qlonglong rowKey, const QString& name) {
    core::auditedUpdate(db, kCategories, {{QStringLiteral("分类名称"), name}},
                        core::Filter::equals(QStringLiteral("ID"), rowKey),
                        {core::audit::kGoods, QStringLiteral("修改商品分类 %1").arg(name), name});
}

std::optional<QString> findCategoryName(core::Database& db, qlonglong rowKey) {
    const core::RecordSet rs = core::rowOfKey(db, QStringLiteral("SpFlb"), rowKey);
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(0, QStringLiteral("分类名称"));
}

void deleteCategory(core::Database& db, qlonglong rowKey) {
    // Read before the delete for the audit text. An already missing row gives an empty name, and
    // the delete still runs.
    const QString name = findCategoryName(db, rowKey).value_or(QString());
    core::auditedDelete(db, kCategories, core::Filter::equals(QStringLiteral("ID"), rowKey),
                        {core::audit::kGoods, QStringLiteral("删除商品分类 %1").arg(name), name});
}

std::unique_ptr<core::ListSource> goodsList(core::Database& db) {
    return core::pagedList(db, goodsQuery());
}

// The column is checked before the text, so an unknown column throws even with empty text. Empty
// text returns the full list.
std::unique_ptr<core::ListSource> goodsSearch(core::Database& db, int column, const QString& text) {
    const QString name = searchColumns().value(column);
    if (name.isEmpty())
        throw std::out_of_range("goods search column");
    if (text.isEmpty())
        return goodsList(db);
    // A prefix match that ignores letter case, served by an index. A "%" or "_" the operator
    // types stays a wildcard.
    core::ListQuery q = goodsQuery();
    q.filter = core::Filter::textStartsWith(QStringLiteral("Spb.") + name, text);
    return core::pagedList(db, q);
}

// Returns the name of another goods item already using this trimmed code, leaving out exceptKey's
// row.
std::optional<QString> codeOwner(core::Database& db, const QString& code, qlonglong exceptKey) {
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select 名称 from Spb where 编码=:bm and ID<>:id"))
            .bind(QStringLiteral(":bm"), code.trimmed())
            .bind(QStringLiteral(":id"), exceptKey)
            .open();
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(0, QStringLiteral("名称"));
}

qlonglong insertGoods(core::Database& db, const GoodsFields& goods) {
    return core::auditedInsert(
        db, kGoods, goodsColumns(goods),
        {core::audit::kGoods, QStringLiteral("新增商品 %1 %2").arg(goods.code, goods.name), goods.code});
}

std::optional<GoodsFields> findGoods(core::Database& db, qlonglong rowKey) {
    const core::RecordSet rs = core::rowOfKey(db, kGoods, rowKey);
    if (rs.isEmpty())
        return std::nullopt;
    GoodsFields g;
    g.code = rs.text(0, QStringLiteral("编码"));
    g.name = rs.text(0, QStringLiteral("名称"));
    g.category = rs.text(0, QStringLiteral("分类名称"));
    g.unit = rs.text(0, QStringLiteral("单位"));
    g.barcode = rs.text(0, QStringLiteral("条码"));
    g.purchasePrice = rs.money(0, QStringLiteral("进价"));
    g.salePrice = rs.money(0, QStringLiteral("售价"));
    g.stock = rs.money(0, QStringLiteral("库存"));
    g.reorderLevel = rs.money(0, QStringLiteral("库存下限"));
    g.remark = rs.text(0, QStringLiteral("备注"));
    return g;
}

// Saved only when exactly one row changed. Zero rows, for example when the row was deleted
// meanwhile, or any other count gives Gone.
core::SaveResult updateGoods(core::Database& db, qlonglong rowKey, const GoodsFields& goods) {
    return core::auditedUpdate(
               db, kGoods, goodsColumns(goods), core::Filter::equals(QStringLiteral("ID"), rowKey),
               {core::audit::kGoods, QStringLiteral("修改商品 %1 %2").arg(goods.code, goods.name),
                goods.code}) == 1
               ? core::SaveResult::Saved
               : core::SaveResult::Gone;
}

void deleteGoods(core::Database& db, qlonglong rowKey) {
    const std::optional<GoodsFields> goods = findGoods(db, rowKey);
    // When the row is already gone, an empty code and name go to the audit.
    const QString code = goods ? goods->code : QString();
    core::auditedDelete(db, kGoods, core::Filter::equals(QStringLiteral("ID"), rowKey),
                        {core::audit::kGoods,
                         QStringLiteral("删除商品 %1 %2").arg(code, goods ? goods->name : QString()), code});
}

} // namespace goods

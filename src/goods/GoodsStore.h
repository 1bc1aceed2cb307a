#pragma once

#include "core/Database.h"
#include "core/ListSource.h"
#include "core/RowWriter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace goods {

// The columns the goods search may use, in the order of its choice list. Only these names ever
// reach the SQL text.
const QStringList& searchColumns();

// Goods categories in table order, each with its row key (RowKey).
std::unique_ptr<core::ListSource> categoryList(core::Database& db);
// The names of every category in table order, for the goods form's choice list.
QStringList categoryNames(core::Database& db);
// Whether a category other than the row exceptKey has this name, ignoring letter case as the
// column does.
bool categoryNameTaken(core::Database& db, const QString& name, qlonglong exceptKey = -1);
// Returns the new row's key.
// The name of the category of row key rowKey as stored now, none when it was deleted.
std::optional<QString> findCategoryName(core::Database& db, qlonglong rowKey);
qlonglong insertCategory(core::Database& db, const QString& name);
void updateCategory(core::Database& db, qlonglong rowKey, const QString& name);
// Goods that carry the name keep it.
void deleteCategory(core::Database& db, qlonglong rowKey);

// Every goods item in table order.
std::unique_ptr<core::ListSource> goodsList(core::Database& db);
// Goods whose column (an index into searchColumns) starts with text, ignoring letter case; an
// empty text lists every item.
std::unique_ptr<core::ListSource> goodsSearch(core::Database& db, int column, const QString& text);

// What the goods form writes. The code and bar code are stored without surrounding blanks (the
// sale finds goods by the exact code), the pinyin initials are computed from the name.
struct GoodsFields {
    QString code;
    QString name;
    QString category;
    QString unit;
    QString barcode;
    core::Money purchasePrice;
    core::Money salePrice;
    core::Quantity stock;
    core::Quantity reorderLevel; // 0: none; at or below it the item is running low
    QString remark;
};

// The name of the item other than the row exceptKey that has this code (compared trimmed and
// ignoring letter case, as the store keeps codes unique); nothing when the code is free.
std::optional<QString> codeOwner(core::Database& db, const QString& code, qlonglong exceptKey = -1);
// Returns the new row's key.
qlonglong insertGoods(core::Database& db, const GoodsFields& goods);
// Gone when the row was deleted meanwhile.
// The goods item of row key rowKey as stored now, none when it was deleted.
std::optional<GoodsFields> findGoods(core::Database& db, qlonglong rowKey);
core::SaveResult updateGoods(core::Database& db, qlonglong rowKey, const GoodsFields& goods);
// Past sales lines that name the goods are not touched.
void deleteGoods(core::Database& db, qlonglong rowKey);

} // namespace goods

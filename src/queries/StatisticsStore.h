#pragma once

#include "core/Database.h"
#include "core/ListSource.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

namespace queries {

// A period of sales days, both ends included, as the text "YYYY-MM-DD" that 交易日期 holds.
struct DateRange {
    QString from;
    QString to;
};
DateRange dateRange(const QDate& from, const QDate& to);

// One bar of a chart: what it stands for and its value.
struct ChartBar {
    QString label;
    core::Money value;
};

// A count summed over the rows of a list: none when there were no rows to add up.
using CountSum = std::optional<core::Quantity>;

// --- Guide sales ---

// The name of every guide, in the order of the guides' table.
QStringList guideNames(core::Database& db);
// The sales of the period whose guide is guide (the empty text: the sales without a guide),
// in the order of the sales days.
std::unique_ptr<core::ListSource> guideSales(core::Database& db, const DateRange& range,
                                             const QString& guide);
// The same sales' sums.
struct GuideTotals {
    core::Money charged;   // 实收金额
    CountSum usesDeducted; // 扣卡次数
};
GuideTotals guideTotals(core::Database& db, const DateRange& range, const QString& guide);
// Every guide's 实收金额 over the period, one bar per guide named on a sale (the empty text for
// sales without one), in name order.
QVector<ChartBar> guideChart(core::Database& db, const DateRange& range);

// --- Goods sales ---

// The choices of the goods sales search: captions, and the column each one matches.
const QStringList& goodsSalesCaptions();
const QStringList& goodsSalesColumns();
// The goods lines of the period's cart sales whose chosen column (an index into
// goodsSalesColumns) starts with text; lines of goods no longer in the goods list are left out.
std::unique_ptr<core::ListSource> goodsSales(core::Database& db, const DateRange& range, int column,
                                             const QString& text);
// The same lines' sums.
struct GoodsSalesTotals {
    CountSum quantity;  // 数量
    core::Money amount; // 金额
};
GoodsSalesTotals goodsSalesTotals(core::Database& db, const DateRange& range, int column,
                                  const QString& text);

// --- Stock ---

const QStringList& stockCaptions();
const QStringList& stockColumns();
// The goods whose stock lies between low and high, both included; with runningLowOnly only those
// of them whose stock is at or below their reorder level.
std::unique_ptr<core::ListSource> stockInRange(core::Database& db, core::Quantity low, core::Quantity high,
                                               bool runningLowOnly = false);
// The goods whose chosen column (an index into stockColumns) starts with text; with runningLowOnly
// only those running low.
std::unique_ptr<core::ListSource> stockSearch(core::Database& db, int column, const QString& text,
                                              bool runningLowOnly = false);

// --- Sales summary ---

// Every operator named on a sale, once each, in name order.
QStringList saleOperators(core::Database& db);
// One row per sales day of the period (of one operator; empty: of all): 交易日期, xsje (应收金额),
// ssxj (实收现金), Kidje (扣卡金额), Kidcs (扣卡次数), in day order.
std::unique_ptr<core::ListSource> salesSummary(core::Database& db, const DateRange& range, const QString& op);
// The period's sums.
struct SalesSummaryTotals {
    core::Money due;           // 应收金额
    core::Money cash;          // 实收现金
    core::Money cardDeduction; // 扣卡金额
    CountSum usesDeducted;     // 扣卡次数
};
SalesSummaryTotals salesSummaryTotals(core::Database& db, const DateRange& range, const QString& op);

} // namespace queries

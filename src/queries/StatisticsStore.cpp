/*
 * Builds the filters and queries behind the statistics pages: guide sales, goods sales, the daily
 * sales summary and stock. Lists come back as ListSource objects, either keyset-paged over sales
 * or page-paged over goods. Each totals and chart function runs one summing query with its list's
 * filter plus notVoided. As a result, the guide and goods lists show voided sales, while every sum
 * and the summary's rows leave them out. Periods arrive as day strings formatted by dateRange. A
 * search column index picks from goodsSalesColumns or stockColumns, whose order matches their
 * captions.
 */
#include "queries/StatisticsStore.h"

#include "core/Clock.h"
#include "core/Filter.h"
#include "core/KeysetList.h"
#include "core/LowStock.h"

namespace queries {

namespace {

// The default column is the sales table's day, while goods sales pass w.交易日期 to name the sale's
// day in their join.
core::Filter inRange(const DateRange& range, const QString& dayColumn = QStringLiteral("交易日期")) {
    return core::Filter::between(dayColumn, range.from, range.to);
}

// A count as the engine summed it; none for a sum over no rows.
CountSum countSum(const QVariant& sum) {
    // A SQL sum over no rows is NULL, which is kept apart from a real count of 0.
    if (sum.isNull())
        return std::nullopt;
    return core::Quantity::fromStored(sum);
}

QVector<ChartBar> barsOf(core::Query q) {
    QVector<ChartBar> bars;
    q.forEachRow([&bars](const QVector<QVariant>& row) {
        // A row's first column becomes the label and its second the value, read as Money.
        bars.append({row.at(0).toString(), core::Money::fromStored(row.at(1))});
    });
    return bars;
}

// The sums leave voided sales out; the lists of sales show them.
core::Filter notVoided(const QString& column = QStringLiteral("作废")) {
    // The goods-sales join passes w.作废, the flag of the sale rather than of the line.
    return core::Filter::equals(column, 0);
}

// --- Guide sales ---

core::Filter guideFilter(const DateRange& range, const QString& guide) {
    return inRange(range) && core::Filter::equals(QStringLiteral("导购员"), guide);
}

// --- Goods sales ---

// The engine walks the period's sales by their day, their lines by transaction id and the goods
// by code, so no table is read beyond the period.
const QString kGoodsSalesFrom =
    QStringLiteral("dealMxb t join DealJlb w on t.交易ID=w.交易ID join Spb y on t.商品编码=y.编码");

// A prefix search on the column, as typed: a "%" or "_" stays a wildcard.
core::Filter goodsSalesFilter(const DateRange& range, int column, const QString& text) {
    // column is an index into goodsSalesColumns, and the caption at the same index in
    // goodsSalesCaptions names it.
    return core::Filter::textStartsWith(goodsSalesColumns().at(column), text) &&
           inRange(range, QStringLiteral("w.交易日期"));
}

// --- Sales summary ---

core::Filter summaryFilter(const DateRange& range, const QString& op) {
    // An empty operator adds no operator condition, so the sales of every operator count.
    return op.isEmpty() ? inRange(range)
                        : inRange(range) && core::Filter::equals(QStringLiteral("操作员"), op);
}

// --- Stock ---

core::ListQuery stockQuery(const core::Filter& filter) {
    core::ListQuery q;
    q.table = QStringLiteral("Spb");
    q.columns = QStringLiteral("*");
    q.filter = filter;
    // Only these columns are offered for sorting.
    q.sortable = {QStringLiteral("编码"),     QStringLiteral("名称"), QStringLiteral("单位"),
                  QStringLiteral("分类名称"), QStringLiteral("售价"), QStringLiteral("库存"),
                  QStringLiteral("条码"),     QStringLiteral("备注")};
    return q;
}

} // namespace

DateRange dateRange(const QDate& from, const QDate& to) {
    // Both ends become strings in the format that the day columns are compared with.
    return {core::formatDate(from), core::formatDate(to)};
}

QStringList guideNames(core::Database& db) {
    QStringList names;
    // The names come in ID order.
    core::Query(db, QStringLiteral("select 姓名 from Dgyb order by ID"))
        .forEachRow([&names](const QVector<QVariant>& row) { names << row.at(0).toString(); });
    return names;
}

std::unique_ptr<core::ListSource> guideSales(core::Database& db, const DateRange& range,
                                             const QString& guide) {
    core::KeysetStatement s;
    s.select = QStringLiteral("*");
    s.from = QStringLiteral("DealJlb");
    s.filter = guideFilter(range, guide);
    // The ID after the day gives the sales of one day a fixed order, which keyset paging needs to
    // resume between pages.
    s.keys = {QStringLiteral("交易日期"), QStringLiteral("DealJlb.ID")};
    return core::keysetList(db, s);
}

GuideTotals guideTotals(core::Database& db, const DateRange& range, const QString& guide) {
    const core::RecordSet rs =
        core::filteredQuery(
            db, QStringLiteral("select Sum(实收金额) as SsJe,Sum(扣卡次数) as Kidcs from DealJlb"),
            guideFilter(range, guide) && notVoided())
            .open();
    // The amount is read as Money, while the count goes through countSum, so no matching sale
    // gives none instead of 0.
    return {rs.money(0, QStringLiteral("SsJe")), countSum(rs.value(0, QStringLiteral("Kidcs")))};
}

QVector<ChartBar> guideChart(core::Database& db, const DateRange& range) {
    // Gives one bar per guide with unvoided sales in the period, ordered by guide name.
    return barsOf(core::filteredQuery(db, QStringLiteral("select 导购员,Sum(实收金额) as SsJe from DealJlb"),
                                      inRange(range) && notVoided(),
                                      QStringLiteral("group by 导购员 order by 导购员")));
}

// Must stay index-aligned with goodsSalesColumns, because a caption's position selects the column
// searched.
const QStringList& goodsSalesCaptions() {
    static const QStringList captions{QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                      QStringLiteral("商品拼音"), QStringLiteral("商品分类"),
                                      QStringLiteral("商品条码"), QStringLiteral("导购员"),
                                      QStringLiteral("操作员")};
    return captions;
}

const QStringList& goodsSalesColumns() {
    static const QStringList columns{QStringLiteral("t.商品编码"), QStringLiteral("t.商品名称"),
                                     QStringLiteral("y.拼音"),     QStringLiteral("t.分类名称"),
                                     QStringLiteral("y.条码"),     QStringLiteral("t.导购员"),
                                     QStringLiteral("t.操作员")};
    return columns;
}

std::unique_ptr<core::ListSource> goodsSales(core::Database& db, const DateRange& range, int column,
                                             const QString& text) {
    core::KeysetStatement s;
    // w.作废 is selected, so the list can show which sales were voided.
    s.select =
        QStringLiteral("t.交易ID,t.商品编码,t.商品名称,t.分类名称,t.单位,y.条码,t.操作员,t.导购员,t.售价,"
                       "t.优惠价,t.数量,t.金额,w.交易时间,y.拼音,w.作废");
    s.from = kGoodsSalesFrom;
    s.filter = goodsSalesFilter(range, column, text);
    // The order in which the period's sales are walked, each sale's lines in the order written.
    s.keys = {QStringLiteral("w.交易日期"), QStringLiteral("w.ID"), QStringLiteral("t.ID")};
    return core::keysetList(db, s);
}

GoodsSalesTotals goodsSalesTotals(core::Database& db, const DateRange& range, int column,
                                  const QString& text) {
    const core::RecordSet rs =
        core::filteredQuery(
            db, QStringLiteral("select sum(t.数量) as ZSl,sum(t.金额) as zje from ") + kGoodsSalesFrom,
            goodsSalesFilter(range, column, text) && notVoided(QStringLiteral("w.作废")))
            .open();
    // The quantity goes through countSum and the amount is read as Money, as in guideTotals.
    return {countSum(rs.value(0, QStringLiteral("ZSl"))), rs.money(0, QStringLiteral("zje"))};
}

// Must stay index-aligned with stockColumns, because a caption's position selects the column
// searched.
const QStringList& stockCaptions() {
    static const QStringList captions{QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                      QStringLiteral("商品拼音"), QStringLiteral("商品分类"),
                                      QStringLiteral("商品条码")};
    return captions;
}

const QStringList& stockColumns() {
    static const QStringList columns{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("拼音"),
                                     QStringLiteral("分类名称"), QStringLiteral("条码")};
    return columns;
}

std::unique_ptr<core::ListSource> stockInRange(core::Database& db, core::Quantity low, core::Quantity high,
                                               bool runningLowOnly) {
    // low and high bound 库存; with runningLowOnly, the running-low filter must hold as well.
    const core::Filter range =
        core::Filter::between(QStringLiteral("库存"), low.toVariant(), high.toVariant());
    return core::pagedList(db, stockQuery(runningLowOnly ? core::goodsRunningLow() && range : range));
}

std::unique_ptr<core::ListSource> stockSearch(core::Database& db, int column, const QString& text,
                                              bool runningLowOnly) {
    // column is an index into stockColumns.
    const core::Filter search = core::Filter::textStartsWith(stockColumns().at(column), text);
    return core::pagedList(db, stockQuery(runningLowOnly ? core::goodsRunningLow() && search : search));
}

QStringList saleOperators(core::Database& db) {
    // One short look into the index per name, instead of reading every sale for its operator.
    QStringList names;
    // Each pass asks for the smallest name above the last one found, so the names come out sorted,
    // each once. For example, after B has been found among names B and C, B gives C and then C
    // gives NULL.
    core::Query next(db, QStringLiteral("select min(操作员) from DealJlb where 操作员>:last"));
    QString last;
    for (;;) {
        // The same query is rebound and reopened on each pass, and a NULL minimum means no name is
        // left.
        const QVariant found = next.bind(QStringLiteral(":last"), last).open().value(0, 0);
        if (found.isNull())
            return names;
        last = found.toString();
        names << last;
    }
}

std::unique_ptr<core::ListSource> salesSummary(core::Database& db, const DateRange& range,
                                               const QString& op) {
    core::KeysetStatement s;
    s.select = QStringLiteral(
        "交易日期,Sum(应收金额) as xsje,Sum(实收现金) as ssxj,Sum(扣卡金额) as Kidje,Sum(扣卡次数) as Kidcs");
    s.from = QStringLiteral("DealJlb");
    // Unlike the other lists, the summary leaves voided sales out of its rows as well as its
    // totals.
    s.filter = summaryFilter(range, op) && notVoided();
    // Grouping by day gives one row for each day with sales, and that day is also the single
    // paging key.
    s.groupBy = QStringLiteral("交易日期");
    s.keys = {QStringLiteral("交易日期")};
    return core::keysetList(db, s);
}

SalesSummaryTotals salesSummaryTotals(core::Database& db, const DateRange& range, const QString& op) {
    const core::RecordSet rs =
        core::filteredQuery(
            db,
            QStringLiteral("select Sum(应收金额) as xsje1,Sum(实收现金) as ssxj1,Sum(扣卡金额) as "
                           "Kidje1,Sum(扣卡次数) as Kidcs1 from DealJlb"),
            summaryFilter(range, op) && notVoided())
            .open();
    // The three sums are read as Money and the use count goes through countSum, in the order of
    // the query's columns.
    return {rs.money(0, QStringLiteral("xsje1")), rs.money(0, QStringLiteral("ssxj1")),
            rs.money(0, QStringLiteral("Kidje1")), countSum(rs.value(0, QStringLiteral("Kidcs1")))};
}

} // namespace queries

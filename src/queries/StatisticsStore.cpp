#include "queries/StatisticsStore.h"

#include "core/Clock.h"
#include "core/Engine.h"
#include "core/KeysetList.h"

namespace queries {

namespace {

const QString kRangeFilter = QStringLiteral("(交易日期>=:rq1)and(交易日期<=:rq2)");

core::ColumnValues rangeValues(const DateRange& range) {
    return {{QStringLiteral(":rq1"), range.from}, {QStringLiteral(":rq2"), range.to}};
}

// A count as the engine summed it; none for a sum over no rows.
CountSum countSum(const QVariant& sum) {
    if (sum.isNull())
        return std::nullopt;
    return core::Quantity::fromStored(sum);
}

core::RecordSet openWith(core::Database& db, const QString& sql, const core::ColumnValues& values) {
    core::Query q(db, sql);
    for (const core::ColumnValue& v : values)
        q.bind(v.column, v.value);
    return q.open();
}

QVector<ChartBar> barsOf(core::Database& db, const QString& sql, const core::ColumnValues& values) {
    core::Query q(db, sql);
    for (const core::ColumnValue& v : values)
        q.bind(v.column, v.value);
    QVector<ChartBar> bars;
    q.forEachRow([&bars](const QVector<QVariant>& row) {
        bars.append({row.at(0).toString(), core::Money::fromStored(row.at(1))});
    });
    return bars;
}

// A prefix search: the text as typed, then any characters.
QString prefixPattern(const QString& text) {
    return text + QLatin1Char('%');
}

// --- Guide sales ---

core::ColumnValues guideValues(const DateRange& range, const QString& guide) {
    return rangeValues(range) << core::ColumnValue{QStringLiteral(":dgy"), guide};
}

const QString kGuideFilter = kRangeFilter + QStringLiteral("and(导购员=:dgy)");

// --- Goods sales ---

// The engine walks the period's sales by their day, their lines by transaction id and the goods
// by code, so no table is read beyond the period.
const QString kGoodsSalesFrom = QStringLiteral("dealMxb t,DealJlb w,Spb y");

QString goodsSalesFilter(int column) {
    return QStringLiteral("(") + goodsSalesColumns().at(column) +
           QStringLiteral(
               " like "
               ":bm)and(t.交易ID=w.交易ID)and(t.商品编码=y.编码)and(w.交易日期>=:rq1)and(w.交易日期<=:rq2)");
}

core::ColumnValues goodsSalesValues(const DateRange& range, const QString& text) {
    return rangeValues(range) << core::ColumnValue{QStringLiteral(":bm"), prefixPattern(text)};
}

// --- Sales summary ---

QString summaryFilter(const QString& op) {
    return op.isEmpty() ? kRangeFilter : kRangeFilter + QStringLiteral("and(操作员=:czy)");
}

core::ColumnValues summaryValues(const DateRange& range, const QString& op) {
    core::ColumnValues values = rangeValues(range);
    if (!op.isEmpty())
        values << core::ColumnValue{QStringLiteral(":czy"), op};
    return values;
}

// --- Stock ---

core::ListQuery stockQuery(const QString& where, const core::ColumnValues& values) {
    core::ListQuery q;
    q.table = QStringLiteral("Spb");
    q.columns = QStringLiteral("*");
    q.where = where;
    q.parameters = values;
    q.sortable = {QStringLiteral("编码"),     QStringLiteral("名称"), QStringLiteral("单位"),
                  QStringLiteral("分类名称"), QStringLiteral("售价"), QStringLiteral("库存"),
                  QStringLiteral("条码"),     QStringLiteral("备注")};
    return q;
}

} // namespace

DateRange dateRange(const QDate& from, const QDate& to) {
    return {core::formatDate(from), core::formatDate(to)};
}

QStringList guideNames(core::Database& db) {
    QStringList names;
    core::Query(db, QStringLiteral("select 姓名 from Dgyb order by ID"))
        .forEachRow([&names](const QVector<QVariant>& row) { names << row.at(0).toString(); });
    return names;
}

std::unique_ptr<core::ListSource> guideSales(core::Database& db, const DateRange& range,
                                             const QString& guide) {
    core::KeysetStatement s;
    s.select = QStringLiteral("*");
    s.from = QStringLiteral("DealJlb");
    s.where = kGuideFilter;
    s.keys = {QStringLiteral("交易日期"), QStringLiteral("DealJlb.ID")};
    s.parameters = guideValues(range, guide);
    return core::keysetList(db, s);
}

GuideTotals guideTotals(core::Database& db, const DateRange& range, const QString& guide) {
    const core::RecordSet rs =
        openWith(db,
                 QStringLiteral("select Sum(实收金额) as SsJe,Sum(扣卡次数) as Kidcs from DealJlb where ") +
                     kGuideFilter,
                 guideValues(range, guide));
    return {rs.money(0, QStringLiteral("SsJe")), countSum(rs.value(0, QStringLiteral("Kidcs")))};
}

QVector<ChartBar> guideChart(core::Database& db, const DateRange& range) {
    return barsOf(db,
                  QStringLiteral("select 导购员,Sum(实收金额) as SsJe from DealJlb where ") + kRangeFilter +
                      QStringLiteral(" group by 导购员 order by 导购员"),
                  rangeValues(range));
}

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
    s.select =
        QStringLiteral("t.交易ID,t.商品编码,t.商品名称,t.分类名称,t.单位,y.条码,t.操作员,t.导购员,t.售价,"
                       "t.优惠价,t.数量,t.金额,w.交易时间,y.拼音");
    s.from = kGoodsSalesFrom;
    s.where = goodsSalesFilter(column);
    // The order in which the period's sales are walked, each sale's lines in the order written.
    s.keys = {QStringLiteral("w.交易日期"), QStringLiteral("w.ID"), QStringLiteral("t.ID")};
    s.parameters = goodsSalesValues(range, text);
    return core::keysetList(db, s);
}

GoodsSalesTotals goodsSalesTotals(core::Database& db, const DateRange& range, int column,
                                  const QString& text) {
    const core::RecordSet rs =
        openWith(db,
                 QStringLiteral("select sum(t.数量) as ZSl,sum(t.金额) as zje from ") + kGoodsSalesFrom +
                     QStringLiteral(" where ") + goodsSalesFilter(column),
                 goodsSalesValues(range, text));
    return {countSum(rs.value(0, QStringLiteral("ZSl"))), rs.money(0, QStringLiteral("zje"))};
}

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

std::unique_ptr<core::ListSource> stockInRange(core::Database& db, core::Quantity low, core::Quantity high) {
    return core::pagedList(db, stockQuery(QStringLiteral("(库存>=:Kc1) and (库存<=:Kc2)"),
                                          {{QStringLiteral(":Kc1"), low.toVariant()},
                                           {QStringLiteral(":Kc2"), high.toVariant()}}));
}

std::unique_ptr<core::ListSource> stockSearch(core::Database& db, int column, const QString& text) {
    return core::pagedList(
        db, stockQuery(db.engine().likeIgnoringCase(stockColumns().at(column), QStringLiteral(":bm")),
                       {{QStringLiteral(":bm"), prefixPattern(text)}}));
}

QStringList saleOperators(core::Database& db) {
    // One short look into the index per name, instead of reading every sale for its operator.
    QStringList names;
    core::Query next(db, QStringLiteral("select min(操作员) from DealJlb where 操作员>:last"));
    QString last;
    for (;;) {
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
    s.where = summaryFilter(op);
    s.groupBy = QStringLiteral("交易日期");
    s.keys = {QStringLiteral("交易日期")};
    s.parameters = summaryValues(range, op);
    return core::keysetList(db, s);
}

SalesSummaryTotals salesSummaryTotals(core::Database& db, const DateRange& range, const QString& op) {
    const core::RecordSet rs = openWith(
        db,
        QStringLiteral("select Sum(应收金额) as xsje1,Sum(实收现金) as ssxj1,Sum(扣卡金额) as Kidje1,"
                       "Sum(扣卡次数) as Kidcs1 from DealJlb where ") +
            summaryFilter(op),
        summaryValues(range, op));
    return {rs.money(0, QStringLiteral("xsje1")), rs.money(0, QStringLiteral("ssxj1")),
            rs.money(0, QStringLiteral("Kidje1")), countSum(rs.value(0, QStringLiteral("Kidcs1")))};
}

} // namespace queries

/*
 * Builds the fixed setup of each of the three record pages and hands it out by kind. Each builder
 * fills a RecordPageSetup field by field: control object names, the export name and permission,
 * the page's flags, its columns from QueryColumns and its total fields. recordPageSetup builds all
 * three once, on its first call, and keeps them in function statics, so the references it returns
 * stay valid for the rest of the program. Each total's sum name must be one of the aliases
 * recordTotals gives its sums, or that total has nothing to read.
 */
#include "queries/RecordPageSetup.h"

#include "core/Numbers.h"
#include "queries/QueryColumns.h"

namespace queries {

namespace {

// Sales is the only page that sets showsSaleLines. It leaves fitColumns and resetsMatch false, and
// a query without rows clears its search text.
RecordPageSetup salesPage() {
    RecordPageSetup s;
    s.kind = RecordKind::Sales;
    s.groupTitle = QStringLiteral("消费记录查询－查询条件：");
    s.exportName = QStringLiteral("销售记录");
    s.columnList = QStringLiteral("XfJLcx_CbList");
    s.matchLabel = QStringLiteral("XfJLcx_Lsy");
    s.searchText = QStringLiteral("XfJLcx_Hymc");
    s.queryButton = QStringLiteral("Btn_XfJLcx");
    s.matchGroup = QStringLiteral("XfJLcx_Rdg1");
    s.exportButton = QStringLiteral("Btn_XfJLcxDc");
    s.initButton = QStringLiteral("btnXfListCsh");
    s.grid = QStringLiteral("DBg_XfJLcx");
    s.fromDate = QStringLiteral("XfJLcx_Dt1");
    s.toDate = QStringLiteral("XfJLcx_Dt2");
    s.voidButton = QStringLiteral("BtnVoidSale");
    s.voidCaption = QStringLiteral("撤销交易");
    s.exportPermission = 51;
    s.noRowsClears = true;
    s.showsSaleLines = true;
    s.columns = salesRecordColumns();
    // Each entry is the object name, caption, sum alias and money flag. Only the counted uses
    // (KKCS) and points (HDJF) are not money; every amount is.
    s.totals = {{QStringLiteral("LJxfje"), QStringLiteral("累积消费金额:"), QStringLiteral("Xfje"), true},
                {QStringLiteral("LjYsje"), QStringLiteral("累积应收金额:"), QStringLiteral("ysje"), true},
                {QStringLiteral("KIDje"), QStringLiteral("扣除卡内金额:"), QStringLiteral("KKje"), true},
                {QStringLiteral("LjSsxj"), QStringLiteral("累积实收现金:"), QStringLiteral("ssxj"), true},
                {QStringLiteral("LjYhje"), QStringLiteral("累积优惠金额:"), QStringLiteral("yhje"), true},
                {QStringLiteral("KxfCs"), QStringLiteral("扣除消费次数:"), QStringLiteral("KKCS"), false},
                {QStringLiteral("LjJF"), QStringLiteral("累积积分:"), QStringLiteral("HDJF"), false}};
    return s;
}

// Recharges is the only page that sets resetsMatch, so its initialisation puts the match mode back
// to prefix. It also fits its columns to the grid and clears the search text when a query finds no
// rows.
RecordPageSetup rechargePage() {
    RecordPageSetup s;
    s.kind = RecordKind::Recharges;
    s.groupTitle = QStringLiteral("充值记录查询－查询条件：");
    s.exportName = QStringLiteral("充值记录");
    s.columnList = QStringLiteral("CzJLcx_CbList");
    s.matchLabel = QStringLiteral("CzJLcx_Lsy");
    s.searchText = QStringLiteral("CzJLcx_Hymc");
    s.queryButton = QStringLiteral("Btn_CzJLcx1");
    s.matchGroup = QStringLiteral("CzJLcx_RDg1");
    s.exportButton = QStringLiteral("Btn_CzJLcxDc");
    s.initButton = QStringLiteral("Btn_CzJLcxCSh");
    s.grid = QStringLiteral("Dbg_CzJLcx");
    s.fromDate = QStringLiteral("CzJLcx_Dt1");
    s.toDate = QStringLiteral("CzJLcx_Dt2");
    s.voidButton = QStringLiteral("BtnVoidCharge");
    s.voidCaption = QStringLiteral("撤销充值");
    s.exportPermission = 52;
    s.fitColumns = true;
    s.resetsMatch = true;
    s.noRowsClears = true;
    s.columns = rechargeRecordColumns();
    s.totals = {
        {QStringLiteral("CzJLcx_Je"), QStringLiteral("总充值金额:"), QStringLiteral("Czje"), true},
        {QStringLiteral("CzJLcx_JF"), QStringLiteral("合计充积分:"), QStringLiteral("Jf"), false},
        {QStringLiteral("CzJLcx_Cs"), QStringLiteral("合计充消费次数:"), QStringLiteral("cs"), false},
        {QStringLiteral("CzJLcx_Ssje"), QStringLiteral("合计实收金额:"), QStringLiteral("ssje"), true}};
    return s;
}

// Conversions fits its columns but keeps the search text after an empty query. It also leaves the
// match mode alone on initialisation, since those two flags keep their false defaults.
RecordPageSetup conversionPage() {
    RecordPageSetup s;
    s.kind = RecordKind::Conversions;
    s.groupTitle = QStringLiteral("积分兑换查询－查询条件：");
    s.exportName = QStringLiteral("积分兑换记录");
    s.columnList = QStringLiteral("JFDhCx_CbList");
    s.matchLabel = QStringLiteral("JFDhCx_Lsy");
    s.searchText = QStringLiteral("JFDhCx_HyMc");
    s.queryButton = QStringLiteral("Btn_JFDhCx2");
    s.matchGroup = QStringLiteral("Jfdhcx_Rdg1");
    s.exportButton = QStringLiteral("Btn_JFDhCxDc");
    s.initButton = QStringLiteral("Btn_JFDhCxCsh");
    s.grid = QStringLiteral("DBG_JFDhCx");
    s.fromDate = QStringLiteral("JFDhCx_Dt1");
    s.toDate = QStringLiteral("JFDhCx_Dt2");
    s.voidButton = QStringLiteral("BtnVoidBonus");
    s.voidCaption = QStringLiteral("撤销兑换");
    s.exportPermission = 53;
    s.fitColumns = true;
    s.columns = conversionRecordColumns();
    s.totals = {{QStringLiteral("JFDhCx_ZJf"), QStringLiteral("累积兑换积分:"), QStringLiteral("ZJf"), false},
                {QStringLiteral("JFDhCx_Zje"), QStringLiteral("积累获得金额:"), QStringLiteral("zje"), true}};
    return s;
}

} // namespace

// The three statics are built on the first call, in this order, whatever kind is asked for.
// Conversions is returned after the switch, so any value outside the three named cases gets the
// conversions setup too.
const RecordPageSetup& recordPageSetup(RecordKind kind) {
    static const RecordPageSetup sales = salesPage();
    static const RecordPageSetup recharges = rechargePage();
    static const RecordPageSetup conversions = conversionPage();
    switch (kind) {
    case RecordKind::Sales:
        return sales;
    case RecordKind::Recharges:
        return recharges;
    case RecordKind::Conversions:
        break;
    }
    return conversions;
}

} // namespace queries

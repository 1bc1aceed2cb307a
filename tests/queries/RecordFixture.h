#pragma once

// Shared by the record page tests: the pages plugged into the main window, and records written
// straight into the database.

#include "core/Clock.h"
#include "core/Database.h"
#include "core/RowWriter.h"
#include "queries/Install.h"
#include "queries/RecordStore.h"
#include "shell/Subsystems.h"
#include "support/Fixture.h"

#include <QDate>
#include <QVariantMap>

namespace test {

// The record pages registered for one test (before the main window is created).
struct RecordPagesInstalled {
    RecordPagesInstalled() { queries::installRecordPages(); }
    ~RecordPagesInstalled() { shell::Subsystems::clear(); }
};

// The names of one record page's controls, as an operator's test finds them.
struct PageNames {
    shell::Page page;
    const char* menu;
    const char* columnList;
    const char* matchLabel;
    const char* search;
    const char* query;
    const char* matchGroup;
    const char* exporter;
    const char* init;
    const char* grid;
    int permission;
    int exportPermission;
};

inline const PageNames& pageNames(queries::RecordKind kind) {
    static const PageNames pages[] = {
        {shell::Page::SalesQuery, "mniXfJLcx", "XfJLcx_CbList", "XfJLcx_Lsy", "XfJLcx_Hymc", "Btn_XfJLcx",
         "XfJLcx_Rdg1", "Btn_XfJLcxDc", "btnXfListCsh", "DBg_XfJLcx", 7, 51},
        {shell::Page::RechargeQuery, "mniCzJLcx", "CzJLcx_CbList", "CzJLcx_Lsy", "CzJLcx_Hymc", "Btn_CzJLcx1",
         "CzJLcx_RDg1", "Btn_CzJLcxDc", "Btn_CzJLcxCSh", "Dbg_CzJLcx", 8, 52},
        {shell::Page::PointsQuery, "mniJFDhCx", "JFDhCx_CbList", "JFDhCx_Lsy", "JFDhCx_HyMc", "Btn_JFDhCx2",
         "Jfdhcx_Rdg1", "Btn_JFDhCxDc", "Btn_JFDhCxCsh", "DBG_JFDhCx", 9, 53}};
    return pages[static_cast<int>(kind)];
}

inline const queries::RecordKind kKinds[] = {queries::RecordKind::Sales, queries::RecordKind::Recharges,
                                             queries::RecordKind::Conversions};

inline void addRow(core::Database& db, const QString& table, const QVariantMap& columns) {
    core::ColumnValues row;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.append({it.key(), it.value()});
    core::insertRow(db, table, row);
}

inline void addMember(core::Database& db, const QString& card, const QString& name, const QString& pinyin) {
    addMember(db, {{QStringLiteral("会员卡号"), card},
                   {QStringLiteral("姓名"), name},
                   {QStringLiteral("拼音"), pinyin}});
}

// A shop of members * 10 sales, members * 2 recharges and members conversions, and as many
// sales without a card as members: card numbers 8000, 8001, …; the names cycle through four
// surnames (张 zs, 李 ls, 王 ww, 赵 zw), so that each search finds hundreds of records. The
// records are of the last five days of the program's clock: within the period a record page
// opens with.
inline void addShop(core::Database& db, int members) {
    static const char* const names[][2] = {{"张三", "zs"}, {"李四", "ls"}, {"王五", "ww"}, {"赵五", "zw"}};
    const QDate today = core::Clock::today();
    const auto time = [&today](int daysBack, int minute) {
        return today.addDays(-daysBack).toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(" 10:%1:00").arg(minute, 2, 10, QLatin1Char('0'));
    };
    core::Transaction t(db);
    int sale = 0;
    for (int m = 0; m < members; ++m) {
        const QString card = QString::number(8000 + m);
        addMember(db, card, QString::fromUtf8(names[m % 4][0]), QString::fromUtf8(names[m % 4][1]));
        for (int s = 0; s < 10; ++s, ++sale)
            addRow(db, QStringLiteral("DealJlb"),
                   {{QStringLiteral("交易ID"), QStringLiteral("T%1").arg(sale, 6, 10, QLatin1Char('0'))},
                    {QStringLiteral("会员卡号"), card},
                    {QStringLiteral("交易时间"), time(s % 5, s)},
                    {QStringLiteral("交易日期"), time(s % 5, s).left(10)},
                    {QStringLiteral("应收金额"), 10 + s},
                    {QStringLiteral("实收金额"), 9 + s},
                    {QStringLiteral("扣卡次数"), s % 3},
                    {QStringLiteral("获得积分"), s},
                    {QStringLiteral("交易类型"),
                     s % 2 ? QStringLiteral("商品结算") : QStringLiteral("手工结算")}});
        addRow(db, QStringLiteral("DealJlb"),
               {{QStringLiteral("交易ID"), QStringLiteral("N%1").arg(m, 6, 10, QLatin1Char('0'))},
                {QStringLiteral("会员卡号"), QStringLiteral("无卡会员消费")},
                {QStringLiteral("交易时间"), time(m % 5, 30)},
                {QStringLiteral("交易日期"), time(m % 5, 30).left(10)},
                {QStringLiteral("实收金额"), 5}});
        for (int r = 0; r < 2; ++r)
            addRow(db, QStringLiteral("ChargeJlb"),
                   {{QStringLiteral("会员卡号"), card},
                    {QStringLiteral("充值时间"), time(r, 40)},
                    {QStringLiteral("充值金额"), 100},
                    {QStringLiteral("积分"), 1.5}});
        addRow(db, QStringLiteral("BonusDhb"),
               {{QStringLiteral("会员卡号"), card},
                {QStringLiteral("兑换时间"), time(m % 3, 50)},
                {QStringLiteral("积分"), 100},
                {QStringLiteral("金额"), 2.5}});
    }
    t.commit();
}

} // namespace test

#pragma once

// Shared by the member tests: the subsystem plugged into the main window, members and their
// history written straight into the database, and typing the way an operator does.

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Permissions.h"
#include "members/Install.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVariantMap>
#include <QtTest>

namespace test {

// The member page and actions registered for one test (before the main window is created).
struct MembersInstalled {
    MembersInstalled() { members::install(); }
    ~MembersInstalled() { shell::Subsystems::clear(); }
};

inline void addMember(core::Database& db, const QString& card, const QString& name, const QString& pinyin) {
    addMember(db, {{QStringLiteral("会员卡号"), card},
                   {QStringLiteral("姓名"), name},
                   {QStringLiteral("拼音"), pinyin},
                   {QStringLiteral("分类名称"), QStringLiteral("普通会员")},
                   {QStringLiteral("有效期"), QStringLiteral("2030-01-01")}});
}

// One sale (with a goods line), one recharge and one points conversion booked on card.
inline void addHistory(core::Database& db, const QString& card, const QString& saleId) {
    core::Query(db, QStringLiteral("insert into DealJlb (交易ID, 会员卡号, 实收金额) values (:id, :kh, 10)"))
        .bind(QStringLiteral(":id"), saleId)
        .bind(QStringLiteral(":kh"), card)
        .exec();
    core::Query(db, QStringLiteral("insert into DealMxb (交易ID, 商品编码, 数量) values (:id, 'G1', 1)"))
        .bind(QStringLiteral(":id"), saleId)
        .exec();
    core::Query(db, QStringLiteral("insert into ChargeJlb (会员卡号, 充值金额) values (:kh, 50)"))
        .bind(QStringLiteral(":kh"), card)
        .exec();
    core::Query(db, QStringLiteral("insert into BonusDhb (会员卡号, 积分) values (:kh, 5)"))
        .bind(QStringLiteral(":kh"), card)
        .exec();
}

// Rows of table whose 会员卡号 is card (table names come from the tests only).
inline int historyRows(core::Database& db, const QString& table, const QString& card) {
    return core::Query(db, QStringLiteral("select count(*) as n from %1 where 会员卡号=:kh").arg(table))
        .bind(QStringLiteral(":kh"), card)
        .open()
        .value(0, QStringLiteral("n"))
        .toInt();
}

inline core::RecordSet memberRow(core::Database& db, const QString& card) {
    return core::Query(db, QStringLiteral("select * from Member where 会员卡号=:kh"))
        .bind(QStringLiteral(":kh"), card)
        .open();
}

inline void typeInto(const QObject* parent, const QString& name, const QString& text) {
    typeText(child<QWidget>(parent, name), text);
}

inline void click(const QObject* parent, const QString& name) {
    QPushButton* b = child<QPushButton>(parent, name);
    QVERIFY2(b->isEnabled(), qPrintable(name + QStringLiteral(" is disabled")));
    b->click();
}

} // namespace test

/*
 * Reads and writes the member, guide, settings and sale records behind the counter's three ways of
 * selling. A sale first reads its member with lookUpSaleMember. It is then recorded by
 * recordAmountSale or recordUsesSale. Each of these opens one transaction and changes the member's
 * balance or uses in a single guarded update. It then appends the DealJlb row through appendSale,
 * which draws the transaction id and writes the audit entry. chargeMember, appendMoneySale and
 * appendSale expect the caller's transaction to be open already.
 */
#include "consumption/SaleStore.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Password.h"

#include <QRandomGenerator>

namespace consumption {

namespace {
// The value of 会员状态 that marks a card reported lost.
const QString kLost = QStringLiteral("L");

// Used only after an update changed no row, to tell a card that is gone from a card whose balance
// or uses were too low.
bool memberExists(core::Database& db, const QString& card) {
    return !core::Query(db, QStringLiteral("select 1 from Member where 会员卡号=:kh"))
                .bind(QStringLiteral(":kh"), card)
                .open()
                .isEmpty();
}
} // namespace

LookupResult lookUpSaleMember(core::Database& db, const QString& card, SaleMember& member) {
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select 会员卡号, 会员状态, 姓名, 分类名称, 余额, 次数, 积分, 密码 "
                                       "from Member where 会员卡号=:kh"))
            .bind(QStringLiteral(":kh"), card)
            .open();
    // On Missing or Lost the member argument is left untouched, because every field is filled only
    // after both checks pass.
    if (rs.isEmpty())
        return LookupResult::Missing;
    if (rs.text(0, QStringLiteral("会员状态")) == kLost)
        return LookupResult::Lost;
    member.card = rs.text(0, QStringLiteral("会员卡号"));
    member.name = rs.text(0, QStringLiteral("姓名"));
    member.category = rs.text(0, QStringLiteral("分类名称"));
    member.balance = rs.money(0, QStringLiteral("余额"));
    member.uses = rs.money(0, QStringLiteral("次数"));
    member.points = rs.money(0, QStringLiteral("积分"));
    member.passwordHash = rs.text(0, QStringLiteral("密码"));
    return LookupResult::Found;
}

// The two lists are parallel: names[i] and numbers[i] come from the same Dgy row.
Guides listGuides(core::Database& db) {
    Guides g;
    core::Query(db, QStringLiteral("select 姓名, 编号 from Dgyb order by ID"))
        .forEachRow([&g](const QVector<QVariant>& row) {
            g.names << row.at(0).toString();
            g.numbers << row.at(1).toString();
        });
    return g;
}

SaleSettings readSaleSettings(core::Database& db) {
    SaleSettings settings;
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select 积分比率, ModiFy_Jf, ModiFy_Zk, ModiFy_Jg from Sys_Info"))
            .open();
    // With no Sys_Info row the defaults stand: the pointsRatio the SaleSettings struct starts
    // with, and all three flags false.
    if (rs.isEmpty())
        return settings;
    settings.pointsRatio = rs.money(0, QStringLiteral("积分比率"));
    // The three flags are read by position, 1 to 3, which follows the order of the select list.
    settings.pointsEditable = rs.value(0, 1).toBool();
    settings.discountEditable = rs.value(0, 2).toBool();
    settings.priceEditable = rs.value(0, 3).toBool();
    return settings;
}

std::optional<core::Money> categoryDiscount(core::Database& db, const QString& category) {
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select 折扣率 from MemberFlb where 分类名称=:mc"))
            .bind(QStringLiteral(":mc"), category)
            .open();
    // An unknown category gives no value. If the name repeats, the first row returned decides.
    if (rs.isEmpty())
        return std::nullopt;
    return rs.money(0, QStringLiteral("折扣率"));
}

// A member without a stored hash takes only an empty entry, and any typed text is refused. A
// member with a hash is checked by core::verifyPassword, so an empty entry is tested like any
// other.
bool consumptionPasswordMatches(const QString& typed, const QString& storedHash) {
    return storedHash.isEmpty() ? typed.isEmpty() : core::verifyPassword(typed, storedHash);
}

// bounded(99999) draws 0 to 99998, padded to five digits, so a draw of 42 becomes "00042" after
// the 14 time digits.
QString newTransactionId() {
    return core::Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(99999), 5, 10, QLatin1Char('0'));
}

QString memberGoneText(const QString& card) {
    return QStringLiteral("会员卡号【%1】已不存在。").arg(card);
}

ChargeResult chargeMember(core::Database& db, const QString& card, core::Money cardDeduction,
                          qlonglong points) {
    // The balance stored now decides, not the one shown at the lookup: another till may have
    // spent it meanwhile. One statement checks and writes. Both the check and the new balance
    // are taken to four places, so noise an older file holds neither refuses a payment of the
    // whole balance nor stays in the balance.
    const int changed =
        core::Query(db, QStringLiteral("update Member set 余额=round(余额-:je, 4), 积分=积分+:jf "
                                       "where 会员卡号=:kh and (round(余额, 4)>=:je or :je<=0)"))
            .bind(QStringLiteral(":je"), cardDeduction.toVariant())
            .bind(QStringLiteral(":jf"), points)
            .bind(QStringLiteral(":kh"), card)
            .exec();
    // No row changed means either the card is gone or its rounded balance was below the deduction.
    // A deduction of zero or less always passes the balance test, so for it only a missing card
    // refuses.
    if (changed > 0)
        return ChargeResult::Charged;
    // The second query runs in the same transaction, so it sees the same member table the update
    // just missed.
    return memberExists(db, card) ? ChargeResult::BalanceShort : ChargeResult::MemberGone;
}

AmountSaleResult recordAmountSale(core::Database& db, const AmountSale& sale, QString* id) {
    // The operator is checked once, before any transaction is opened.
    core::requireOperator(sale.operatorName);
    // The lambda begins and commits its own transaction, so each call of it starts with nothing
    // written.
    return core::retryConflicts([&] {
        core::Transaction t(db);
        // A sale without a card skips the member update and writes only the sale row.
        if (!sale.card.isEmpty()) {
            switch (chargeMember(db, sale.card, sale.cardDeduction, sale.points)) {
            case ChargeResult::Charged:
                break;
            case ChargeResult::BalanceShort:
                // These returns leave before commit. chargeMember has written nothing in these
                // cases.
                return AmountSaleResult::BalanceShort;
            case ChargeResult::MemberGone:
                return AmountSaleResult::MemberGone;
            }
        }
        const QString saleId = appendMoneySale(db, sale, QStringLiteral("手工结算"));
        t.commit();
        // The id is handed out only after the commit, so a caller never sees the id of an
        // uncommitted sale.
        if (id)
            *id = saleId;
        return AmountSaleResult::Recorded;
    });
}

QString appendMoneySale(core::Database& db, const AmountSale& sale, const QString& kind) {
    // One clock reading feeds both 交易时间 and 交易日期, so the date always matches the time.
    const QDateTime now = core::Clock::now();
    return appendSale(db, {{QStringLiteral("会员卡号"), sale.card.isEmpty() ? kNoCardSale : sale.card},
                           {QStringLiteral("操作员"), sale.operatorName},
                           {QStringLiteral("交易时间"), now},
                           {QStringLiteral("交易日期"), now.date()},
                           {QStringLiteral("应收金额"), sale.due.toVariant()},
                           {QStringLiteral("实收金额"), sale.charged.toVariant()},
                           {QStringLiteral("实收现金"), sale.cash.toVariant()},
                           {QStringLiteral("优惠金额"), sale.discount.toVariant()},
                           {QStringLiteral("扣卡金额"), sale.cardDeduction.toVariant()},
                           {QStringLiteral("获得积分"), sale.points},
                           {QStringLiteral("交易类型"), kind},
                           {QStringLiteral("导购员"), sale.guide},
                           {QStringLiteral("备注"), sale.memo}});
}

namespace {
// Linear search; the first column of that name wins. A column not in the row yields an invalid
// QVariant.
QVariant fieldValue(const core::ColumnValues& row, const QString& column) {
    for (const core::ColumnValue& c : row)
        if (c.column == column)
            return c.value;
    return QVariant();
}

core::Money fieldAmount(const core::ColumnValues& row, const QString& column) {
    return core::Money::fromStored(fieldValue(row, column));
}

// The log row of a sale: the record written, and the card's balance, uses and points before and
// after it.
void auditSale(core::Database& db, const core::ColumnValues& row) {
    // 交易ID is present because appendSale puts it first before calling this.
    const QString id = fieldValue(row, QStringLiteral("交易ID")).toString();
    const QString card = fieldValue(row, QStringLiteral("会员卡号")).toString();
    core::AuditEntry entry{core::audit::kSale,
                           QStringLiteral("%1 %2 卡号 %3 实收 %4 元，扣卡 %5 元")
                               .arg(fieldValue(row, QStringLiteral("交易类型")).toString(), id, card,
                                    fieldAmount(row, QStringLiteral("实收金额")).toTwoDecimals(),
                                    fieldAmount(row, QStringLiteral("扣卡金额")).toTwoDecimals()),
                           id, QString(), core::auditFieldsText(row)};
    // Deduction and uses enter as negatives and points as a positive, so addCardFigures receives
    // the change each figure took from this sale.
    core::addCardFigures(db, entry, card, -fieldAmount(row, QStringLiteral("扣卡金额")),
                         -fieldAmount(row, QStringLiteral("扣卡次数")),
                         fieldAmount(row, QStringLiteral("获得积分")));
    core::writeAudit(db, entry);
}
} // namespace

QString appendSale(core::Database& db, core::ColumnValues row) {
    // The id goes first so that row[0] is always the id column the loop below rewrites.
    row.prepend({QStringLiteral("交易ID"), QString()});
    // Another sale in the same second may have drawn the same digits: draw again. The last try
    // lets the engine's own error through, should it still fail.
    constexpr int kTries = 20;
    for (int attempt = 1;; ++attempt) {
        // Every attempt draws a fresh id, including the last one.
        row[0].value = newTransactionId();
        if (attempt == kTries) {
            core::insertRow(db, QStringLiteral("DealJlb"), row);
            break;
        }
        if (core::insertRowUnlessTaken(db, QStringLiteral("DealJlb"), row))
            break;
    }
    // The audit row is written with the id that was actually stored.
    auditSale(db, row);
    return row[0].value.toString();
}

// Unlike chargeMember, this update has no branch for a zero count, so its rounded 次数 must cover
// the uses. The dialog already refuses fewer than one use.
UsesSaleResult recordUsesSale(core::Database& db, const UsesSale& sale, QString* id) {
    core::requireOperator(sale.operatorName);
    return core::retryConflicts([&] {
        core::Transaction t(db);
        // The uses stored now decide, in the statement that spends them: another till may spend
        // them at the same moment.
        const int changed =
            core::Query(db, QStringLiteral("update Member set 次数=round(次数-:cs, 4), 积分=积分+:jf where "
                                           "会员卡号=:kh and round(次数, 4)>=:cs"))
                .bind(QStringLiteral(":cs"), sale.uses)
                .bind(QStringLiteral(":jf"), sale.points)
                .bind(QStringLiteral(":kh"), sale.card)
                .exec();
        // Zero rows changed: the card is gone, or its rounded 次数 is below the uses asked for.
        // memberExists tells the two apart.
        if (changed == 0)
            return memberExists(db, sale.card) ? UsesSaleResult::NotEnoughUses : UsesSaleResult::MemberGone;
        const QDateTime now = core::Clock::now();
        // Money columns are not set here. The row carries only the uses deducted and the points
        // earned.
        const QString saleId = appendSale(db, {{QStringLiteral("会员卡号"), sale.card},
                                               {QStringLiteral("操作员"), sale.operatorName},
                                               {QStringLiteral("交易时间"), now},
                                               {QStringLiteral("交易日期"), now.date()},
                                               {QStringLiteral("获得积分"), sale.points},
                                               {QStringLiteral("交易类型"), QStringLiteral("次数结算")},
                                               {QStringLiteral("扣卡次数"), sale.uses},
                                               {QStringLiteral("导购员"), sale.guide},
                                               {QStringLiteral("备注"), sale.memo}});
        t.commit();
        if (id)
            *id = saleId;
        return UsesSaleResult::Recorded;
    });
}

} // namespace consumption

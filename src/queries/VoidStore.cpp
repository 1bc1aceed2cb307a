/*
 * Reads a sales, recharge or conversion record into what its void would change, and carries the
 * void out. voidCandidate fills the common fields and hands the row to the reader for its kind,
 * which sets the signed card changes, the cash back and the shown figures. voidRecord works inside
 * one transaction: it marks the record, re-reads it, applies the card changes through
 * changeMember, returns cart lines to stock, and writes the VoidJlb row and the audit entry.
 * voidRefusalText turns any other outcome into the operator's message.
 */
#include "queries/VoidStore.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/RowWriter.h"

namespace queries {

namespace {

// The card number a sale without a member is booked under (written by the sale dialogs).
const QString kNoCardSale = QStringLiteral("无卡会员消费");
// The sale kind whose goods lines are read and returned to stock; sales of any other kind carry no
// lines.
const QString kCartSale = QStringLiteral("商品结算");

// Empty when no member row has this card, as for a sale booked under the no-card number.
QString memberName(core::Database& db, const QString& card) {
    const core::RecordSet rs = core::Query(db, QStringLiteral("select 姓名 from Member where 会员卡号=:kh"))
                                   .bind(QStringLiteral(":kh"), card)
                                   .open();
    return rs.isEmpty() ? QString() : rs.text(0, QStringLiteral("姓名"));
}

QString amount(core::Money m) {
    return core::formatGeneral(m);
}

// A sale's void gives back what the card paid (balance and uses, both positive) and takes back the
// points the sale earned, so only pointsChange is negated.
void readSale(core::Database& db, const core::RecordSet& rs, VoidCandidate& c) {
    c.saleId = rs.text(0, QStringLiteral("交易ID"));
    c.time = rs.text(0, QStringLiteral("交易时间"));
    c.saleKind = rs.text(0, QStringLiteral("交易类型"));
    const core::Money deduction = rs.money(0, QStringLiteral("扣卡金额"));
    const core::Quantity uses = rs.money(0, QStringLiteral("扣卡次数"));
    const core::Quantity points = rs.money(0, QStringLiteral("获得积分"));
    c.balanceChange = deduction;
    c.usesChange = uses;
    c.pointsChange = -points;
    // The cash the sale left in the drawer: what was charged less what the card paid. The cash
    // tendered (实收现金) also holds the change handed back at the sale.
    const core::Money charged = rs.money(0, QStringLiteral("实收金额"));
    // Example: 实收金额 50 with 扣卡金额 30 gives cashBack 20; a sale paid wholly by card gives 0.
    c.cashBack = charged - deduction;
    // The labels are the record's own column names, except 支付方式, which shows the sale kind.
    c.figures = {{QStringLiteral("交易ID"), c.saleId},
                 {QStringLiteral("支付方式"), c.saleKind},
                 {QStringLiteral("应收金额"), amount(rs.money(0, QStringLiteral("应收金额")))},
                 {QStringLiteral("实收金额"), amount(charged)},
                 {QStringLiteral("实收现金"), amount(rs.money(0, QStringLiteral("实收现金")))},
                 {QStringLiteral("扣卡金额"), amount(deduction)},
                 {QStringLiteral("扣卡次数"), amount(uses)},
                 {QStringLiteral("获得积分"), amount(points)}};
    // Only cart sales read goods lines, so any other sale keeps an empty list and its void touches
    // no stock.
    if (c.saleKind != kCartSale)
        return;
    // Each goods code once, in code order: the order in which a cart sale locks its goods.
    core::Query(db,
                QStringLiteral("select 商品编码, max(商品名称) as 名称, sum(数量) as 数量, sum(金额) as 金额 "
                               "from DealMxb where 交易ID=:id group by 商品编码 order by 商品编码"))
        .bind(QStringLiteral(":id"), c.saleId)
        .forEachRow([&c](const QVector<QVariant>& row) {
            // The group by merges rows with the same code, so a code that appears twice in one
            // sale becomes one line with its summed quantity and amount.
            c.lines.append({row.at(0).toString(), row.at(1).toString(), core::Money::fromStored(row.at(2)),
                            core::Money::fromStored(row.at(3))});
        });
}

// A recharge's void takes back everything the recharge added: balance, uses and points are all
// negated, and the cash taken at the counter becomes the cash back.
void readRecharge(const core::RecordSet& rs, VoidCandidate& c) {
    c.time = rs.text(0, QStringLiteral("充值时间"));
    const core::Money charged = rs.money(0, QStringLiteral("充值金额"));
    const core::Quantity uses = rs.money(0, QStringLiteral("次数"));
    const core::Quantity points = rs.money(0, QStringLiteral("积分"));
    c.balanceChange = -charged;
    c.usesChange = -uses;
    c.pointsChange = -points;
    c.cashBack = rs.money(0, QStringLiteral("实收金额"));
    c.figures = {{QStringLiteral("充值金额"), amount(charged)},
                 {QStringLiteral("充值次数"), amount(uses)},
                 {QStringLiteral("充值积分"), amount(points)},
                 {QStringLiteral("实收金额"), amount(c.cashBack)}};
}

// A conversion traded points for balance, so its void returns the points (positive) and takes the
// balance back (negative); uses and cash back stay at their defaults.
void readConversion(const core::RecordSet& rs, VoidCandidate& c) {
    c.time = rs.text(0, QStringLiteral("兑换时间"));
    const core::Quantity points = rs.money(0, QStringLiteral("积分"));
    const core::Money money = rs.money(0, QStringLiteral("金额"));
    c.balanceChange = -money;
    c.pointsChange = points;
    c.figures = {{QStringLiteral("兑换积分"), amount(points)}, {QStringLiteral("兑换金额"), amount(money)}};
}

// How much of what the void takes back the card lacks now (zero when none is missing).
core::Money shortOf(core::Money stored, core::Money change) {
    // Example: stored 5 with change -8 gives -3, so 3 is missing; stored 10 with the same change
    // leaves 2, so nothing is missing. A positive change never comes out short.
    return stored + change < core::Money() ? -(stored + change) : core::Money();
}

// Applies the void's changes to the member in one statement, which also checks that nothing it
// takes back goes below zero on the values stored now. Outcome Voided when written.
VoidResult changeMember(core::Database& db, const VoidCandidate& c) {
    VoidResult r;
    // The where clause repeats each rounded sum, so the row is written only when all three stay at
    // or above zero after rounding to four places. A failed check, or no row with this card,
    // leaves changed at 0.
    const int changed =
        core::Query(db, QStringLiteral("update Member set 余额=round(余额+:je, 4), 次数=round(次数+:cs, 4), "
                                       "积分=round(积分+:jf, 4) where 会员卡号=:kh and round(余额+:je, 4)>=0 "
                                       "and round(次数+:cs, 4)>=0 and round(积分+:jf, 4)>=0"))
            .bind(QStringLiteral(":je"), c.balanceChange.toVariant())
            .bind(QStringLiteral(":cs"), c.usesChange.toVariant())
            .bind(QStringLiteral(":jf"), c.pointsChange.toVariant())
            .bind(QStringLiteral(":kh"), c.card)
            .exec();
    if (changed == 1) {
        r.outcome = VoidOutcome::Voided;
        return r;
    }
    // Nothing was written; the current values are read only to tell which check failed and by how
    // much.
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select 余额, 次数, 积分 from Member where 会员卡号=:kh"))
            .bind(QStringLiteral(":kh"), c.card)
            .open();
    if (rs.isEmpty()) {
        r.outcome = VoidOutcome::MemberGone;
        return r;
    }
    // Points are checked first, then balance; when neither comes out short, the outcome is
    // UsesShort with what shortOf gives for uses.
    if (const core::Money m = shortOf(rs.money(0, QStringLiteral("积分")), c.pointsChange); !m.isZero()) {
        r.outcome = VoidOutcome::PointsShort;
        r.missing = m;
    } else if (const core::Money b = shortOf(rs.money(0, QStringLiteral("余额")), c.balanceChange);
               !b.isZero()) {
        r.outcome = VoidOutcome::BalanceShort;
        r.missing = b;
    } else {
        r.outcome = VoidOutcome::UsesShort;
        r.missing = shortOf(rs.money(0, QStringLiteral("次数")), c.usesChange);
    }
    return r;
}

} // namespace

std::optional<VoidCandidate> voidCandidate(core::Database& db, RecordKind kind, qlonglong key) {
    // rowOfKey reads from the table that recordTableName gives for the kind; an empty set means no
    // row has this key.
    const core::RecordSet rs = core::rowOfKey(db, recordTableName(kind), key);
    if (rs.isEmpty())
        return std::nullopt;
    VoidCandidate c;
    c.kind = kind;
    c.key = key;
    c.card = rs.text(0, QStringLiteral("会员卡号"));
    c.memberName = memberName(db, c.card);
    // 作废 is read as a number, and any non-zero value counts as voided.
    c.voided = rs.value(0, QStringLiteral("作废")).toLongLong() != 0;
    switch (kind) {
    case RecordKind::Sales:
        readSale(db, rs, c);
        break;
    case RecordKind::Recharges:
        readRecharge(rs, c);
        break;
    case RecordKind::Conversions:
        readConversion(rs, c);
        break;
    }
    return c;
}

VoidResult voidRecord(core::Database& db, RecordKind kind, qlonglong key, const QString& reason,
                      const QString& operatorName) {
    // The operator is checked before any transaction opens.
    core::requireOperator(operatorName);
    // Each run of the body opens its own transaction and builds its result from nothing.
    return core::retryConflicts([&] {
        core::Transaction t(db);
        VoidResult r;
        // The mark first, only on a record not voided yet: of two tills voiding it, the second
        // finds it marked (or waits on its row until the first is done).
        const int marked =
            core::Query(
                db, QStringLiteral("update %1 set 作废=1 where ID=:k and 作废=0").arg(recordTableName(kind)))
                .bind(QStringLiteral(":k"), key)
                .exec();
        // Read after the mark, inside the same transaction. A deleted row and an already voided
        // one both leave marked at 0, so this read is what tells Gone apart from AlreadyVoided.
        std::optional<VoidCandidate> c = voidCandidate(db, kind, key);
        if (!c) {
            r.outcome = VoidOutcome::Gone;
            return r;
        }
        // Returning here, or after a failed member change, happens before t.commit(), so the mark
        // made above is not committed.
        if (marked != 1) {
            r.outcome = VoidOutcome::AlreadyVoided;
            return r;
        }
        // A sale under the no-card number has no member row to change; every other record,
        // recharges and conversions included, goes through changeMember.
        const bool member = !(kind == RecordKind::Sales && c->card == kNoCardSale);
        if (member) {
            const VoidResult changed = changeMember(db, *c);
            if (changed.outcome != VoidOutcome::Voided)
                return changed;
        }
        // Each line adds its summed quantity back to the goods with that code; the list is empty
        // for anything but a cart sale.
        for (const VoidLine& line : c->lines)
            core::Query(db, QStringLiteral("update Spb set 库存=round(库存+:sl, 4) where 编码=:bm"))
                .bind(QStringLiteral(":sl"), line.quantity.toVariant())
                .bind(QStringLiteral(":bm"), line.code)
                .exec();
        const QDateTime now = core::Clock::now();
        // For a no-card sale the VoidJlb row records zero card changes, since no card was changed,
        // but it records the cash back either way. The reason is cut to kVoidReasonLength
        // characters here and in the audit text.
        const core::ColumnValues record{
            {QStringLiteral("记录类型"), recordTableName(kind)},
            {QStringLiteral("记录ID"), key},
            {QStringLiteral("交易ID"), c->saleId},
            {QStringLiteral("会员卡号"), c->card},
            {QStringLiteral("撤销时间"), now},
            {QStringLiteral("撤销日期"), now.date()},
            {QStringLiteral("操作员"), operatorName},
            {QStringLiteral("原因"), reason.left(kVoidReasonLength)},
            {QStringLiteral("余额变动"), member ? c->balanceChange.toVariant() : QVariant(0)},
            {QStringLiteral("次数变动"), member ? c->usesChange.toVariant() : QVariant(0)},
            {QStringLiteral("积分变动"), member ? c->pointsChange.toVariant() : QVariant(0)},
            {QStringLiteral("退回现金"), c->cashBack.toVariant()}};
        core::insertRow(db, QStringLiteral("VoidJlb"), record);
        // Recharges and conversions have no sale id, so their audit entry names the record by its
        // key.
        const QString object = c->saleId.isEmpty() ? QString::number(key) : c->saleId;
        core::AuditEntry entry{core::audit::kVoid,
                               QStringLiteral("撤销%1 %2 卡号 %3，原因：%4")
                                   .arg(kind == RecordKind::Sales       ? QStringLiteral("消费")
                                        : kind == RecordKind::Recharges ? QStringLiteral("充值")
                                                                        : QStringLiteral("积分兑换"),
                                        object, c->card, reason.left(kVoidReasonLength)),
                               object, QStringLiteral("作废=0"),
                               QStringLiteral("作废=1\n") + core::auditFieldsText(record)};
        // Card figures go into the audit entry only when a card was changed.
        if (member)
            core::addCardFigures(db, entry, c->card, c->balanceChange, c->usesChange, c->pointsChange);
        core::writeAudit(db, entry);
        t.commit();
        c->voided = true;
        r.outcome = VoidOutcome::Voided;
        r.record = std::move(c);
        // The time handed to the receipt is the same instant that was written to 撤销时间.
        r.voidTime = core::formatDateTime(now);
        return r;
    });
}

QString voidRefusalText(const VoidResult& result) {
    // missing is formatted for every outcome but is used only by the three short outcomes; Voided
    // gives an empty text.
    const QString missing = core::formatGeneral(result.missing);
    switch (result.outcome) {
    case VoidOutcome::Voided:
        return QString();
    case VoidOutcome::Gone:
        return QStringLiteral("这条记录已不存在（可能已被删除），没有撤销。");
    case VoidOutcome::AlreadyVoided:
        return QStringLiteral("这条记录已经撤销过，不能再次撤销。");
    case VoidOutcome::MemberGone:
        return QStringLiteral("这条记录的会员已不存在，不能撤销。");
    case VoidOutcome::PointsShort:
        return QStringLiteral("会员已使用了这笔交易获得的积分，卡内积分还差 %1 分，不能撤销。").arg(missing);
    case VoidOutcome::BalanceShort:
        return QStringLiteral("这笔金额已不在卡内：卡内余额还差 %1 元，不能撤销。").arg(missing);
    case VoidOutcome::UsesShort:
        return QStringLiteral("这些次数已不在卡内：卡内次数还差 %1 次，不能撤销。").arg(missing);
    }
    return QString();
}

} // namespace queries

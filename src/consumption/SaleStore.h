#pragma once

#include "core/RowWriter.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace core {
class Database;
}

namespace consumption {

// The member of a sale, as the lookup at the counter reads it.
struct SaleMember {
    QString card;
    QString name;
    QString category;
    core::Money balance;
    core::Quantity uses;
    core::Quantity points;
    QString passwordHash; // empty: the member has no consumption password
};

enum class LookupResult { Found, Lost, Missing };

// Looks a card up for a sale: a card reported lost is refused before anything else.
LookupResult lookUpSaleMember(core::Database& db, const QString& card, SaleMember& member);

// The shopping guides in table order, for the guide list of every sale: names and numbers.
struct Guides {
    QStringList names;
    QStringList numbers;
};
Guides listGuides(core::Database& db);

// What the sale by amount reads from Sys_Info each time it opens.
struct SaleSettings {
    core::Money pointsRatio;       // money per point; 0: no points
    bool pointsEditable = false;   // ModiFy_Jf
    bool discountEditable = false; // ModiFy_Zk
    bool priceEditable = false;    // ModiFy_Jg: the cart's final unit price
};
SaleSettings readSaleSettings(core::Database& db);

// The discount factor of a member category (MemberFlb.折扣率); none for an unknown category.
std::optional<core::Money> categoryDiscount(core::Database& db, const QString& category);

// Whether typed is the member's consumption password; a member without one takes an empty entry.
bool consumptionPasswordMatches(const QString& typed, const QString& storedHash);

// A transaction id: the local time "YYYYMMDDHHMMSS" and five random digits, 19 characters.
QString newTransactionId();

// A sale by prepaid uses: the uses deducted and the points earned, both whole numbers.
struct UsesSale {
    QString card;
    int uses = 0;
    int points = 0;
    QString operatorName;
    QString guide;
    QString memo;
};

enum class UsesSaleResult { Recorded, NotEnoughUses, MemberGone };

// Deducts the uses and adds the points to the member, and appends the sale's DealJlb row, in one
// transaction. The uses are checked again against the value stored now, so two sales cannot
// spend the same uses; NotEnoughUses and MemberGone (deleted meanwhile) write nothing. Returns the
// transaction id through id. Throws core::DbError when a write fails.
UsesSaleResult recordUsesSale(core::Database& db, const UsesSale& sale, QString* id = nullptr);

// The card number a sale without a member is booked under.
inline const QString kNoCardSale = QStringLiteral("无卡会员消费");

// A sale paid in money (by amount or by goods cart), as the operator confirmed it.
struct AmountSale {
    QString card; // empty: a sale without a member
    core::Money due;
    core::Money charged;
    core::Money cash;
    core::Money discount;
    core::Money cardDeduction;
    qlonglong points = 0;
    QString operatorName;
    QString guide;
    QString memo;
};

enum class AmountSaleResult { Recorded, BalanceShort, MemberGone };

// Takes the card deduction off the member's balance and adds the points, and appends the sale's
// DealJlb row "手工结算", in one transaction. The balance and points are read again inside it: a
// balance spent meanwhile (BalanceShort) or a member deleted meanwhile (MemberGone) writes nothing.
// A sale without a member writes only the row, under kNoCardSale. Throws core::DbError when a
// write fails.
AmountSaleResult recordAmountSale(core::Database& db, const AmountSale& sale, QString* id = nullptr);

// What the operator is told when chargeMember finds the balance spent.
inline const QString kBalanceSpentText =
    QStringLiteral("支付失败\r\r会员卡内余额已变动，不足以扣除本次金额，请重新刷卡。");

// What the operator is told when the member of a sale was deleted since the lookup.
QString memberGoneText(const QString& card);

enum class ChargeResult { Charged, BalanceShort, MemberGone };

// Takes the card deduction off the member's balance and adds the points, in the caller's
// transaction. Writes nothing when the balance stored now is below the deduction (spent at another
// till since the lookup) or the member was deleted meanwhile.
ChargeResult chargeMember(core::Database& db, const QString& card, core::Money cardDeduction,
                          qlonglong points);

// Appends the DealJlb row of a sale paid in money, of the given kind ("手工结算", "商品结算"),
// under a fresh transaction id, which it returns. Runs inside the caller's transaction.
QString appendMoneySale(core::Database& db, const AmountSale& sale, const QString& kind);

// Appends a DealJlb row under a fresh transaction id, drawing the random part again when the id
// is taken (two sales in one second). Returns the id. Runs inside the caller's transaction.
QString appendSale(core::Database& db, core::ColumnValues row);

} // namespace consumption

#pragma once

#include "core/ListSource.h"
#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace core {
class Database;
}

namespace queries {

// What an operator's records of one shift add up to.
//
// Every movement counts in the shift of the operator who made it, at the time it was made, and
// never again: a sale, a recharge or a conversion in the shift of its operator (voided later or
// not), a void in the shift of the operator who voided it (whose drawer hands the cash back).
// So a sale voided within the same shift counts among the sales and its void among the voids,
// which cancel each other in the expected cash; the void of an earlier shift's sale takes its
// cash out of this shift's drawer only, and the earlier shift, closed with that cash in its
// drawer, stays as it was stored.
struct ShiftFigures {
    qlonglong amountSales = 0;   // 手工结算
    qlonglong cartSales = 0;     // 商品结算
    qlonglong usesSales = 0;     // 次数结算
    core::Money charged;         // the sales' amounts charged (实收金额)
    core::Money cardDeduction;   // of those, taken from the cards (扣卡金额)
    core::Quantity usesDeducted; // uses taken from the cards (扣卡次数)
    // Recharges taking cash (实收金额 0 or more) and refunds paying it out (below 0, counted
    // here as the positive sum paid out).
    qlonglong recharges = 0;
    core::Money rechargeCash;
    qlonglong refunds = 0;
    core::Money refundCash;
    // Points converted to balance: no cash moves.
    qlonglong conversions = 0;
    core::Quantity convertedPoints;
    core::Money convertedMoney;
    // Voids made in the shift and the cash they handed back (negative for a voided refund, whose
    // cash came back).
    qlonglong voids = 0;
    core::Money voidCash;

    qlonglong sales() const { return amountSales + cartSales + usesSales; }
    // The cash the sales left in the drawer: what was charged less what the cards paid. The cash
    // tendered (实收现金) also holds the change given back, which the drawer did not keep.
    core::Money cashKept() const { return charged - cardDeduction; }
    // What the drawer should hold, given the cash it opened with.
    core::Money expectedCash(core::Money openingFloat) const;

    bool operator==(const ShiftFigures&) const = default;
};

// The shift of an operator still open: from the end of their last closed shift ('' when they
// never closed one: from their first record) up to end, which is not part of it.
struct OpenShift {
    QString operatorName;
    QString start;
    QString end;
    ShiftFigures figures;
};

// The end of a shift closed now: this second, which belongs to the next shift. A record stamped
// in an earlier second is written already (its transaction took the write lock before this one
// could) or is seen by the close and refused as a change.
QString shiftEndAt(const QDateTime& now);

// The operator's open shift up to end, its figures read from the records.
OpenShift openShift(core::Database& db, const QString& operatorName, const QString& end);

// The figures of an operator's records from start (included) to end (not included).
ShiftFigures shiftFigures(core::Database& db, const QString& operatorName, const QString& start,
                          const QString& end);

// The names of the operators whose shifts may be closed, in table order.
QStringList shiftOperators(core::Database& db);

// A shift as the operator closes it: what the dialog showed, and the cash typed.
struct ShiftClose {
    OpenShift shift;
    core::Money openingFloat;
    core::Money counted;
    QString closedBy;

    core::Money expected() const { return shift.figures.expectedCash(openingFloat); }
    core::Money difference() const { return counted - expected(); }
};

enum class ShiftCloseOutcome {
    Closed,
    AlreadyClosed, // this shift was closed meanwhile (at another till)
    Changed,       // records of the shift were written or voided since it was shown
    EndNotAfterStart,
};

struct ShiftCloseResult {
    ShiftCloseOutcome outcome = ShiftCloseOutcome::AlreadyClosed;
    qlonglong key = 0; // Closed: the ShiftJlb row
};

// Stores the shift in one transaction: only when it is still the operator's open shift (its start
// is the end of their last closed one, and no other shift of theirs starts there: the unique index
// refuses a second one, so two tills closing it at once store it once) and its figures, read
// again, are those shown. Anything but Closed writes nothing. Throws core::DbError when a write
// fails.
ShiftCloseResult closeShift(core::Database& db, const ShiftClose& close);

// What the operator is told when a close is refused.
QString shiftRefusalText(ShiftCloseOutcome outcome);

// The closed shifts, newest first: all operators' (operatorName empty) or one operator's, ending
// within the days from and to.
struct ShiftSearch {
    QString operatorName;
    QDate from;
    QDate to;
};
std::unique_ptr<core::ListSource> shiftList(core::Database& db, const ShiftSearch& search);

} // namespace queries

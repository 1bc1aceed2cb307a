/*
 * Dialog that closes an operator's open shift. It shows the shift's figures, takes the float and
 * the counted cash, and shows the expected cash and the difference as they are typed. The
 * constructor only builds the widgets; load fills the operator list and reads the shift. readShift
 * reads the shift into shift_ whenever the operator changes or a close is refused, and showFigures
 * writes shift_ into the fields through the kFigures table. Confirming checks the cash, asks the
 * rights again, asks for confirmation, closes the shift, prints a receipt when a printer is
 * installed, and accepts the dialog.
 */
#include "queries/TFrm_ShiftClose.h"

#include "core/Clock.h"
#include "core/Permissions.h"
#include "core/Session.h"
#include "queries/ShiftReceipt.h"
#include "shell/Subsystems.h"
#include "ui/ErrorBox.h"
#include "ui/FieldWidths.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/NumberEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace queries {

namespace {

// One figure of the shift as the dialog shows it.
struct Figure {
    const char* name;
    const char* caption;
    // Formats this figure from the shift's figures. Counts are plain integers; money amounts have
    // two decimals.
    QString (*text)(const ShiftFigures&);
};

QString count(qlonglong n) {
    return QString::number(n);
}

// buildFigures makes one field per entry, in this order, and showFigures formats figures_[i] with
// kFigures[i]. A new entry therefore gets its field and its text with no other change.
const Figure kFigures[] = {
    {"EdtAmountSales", "手工结算笔数:", [](const ShiftFigures& f) { return count(f.amountSales); }},
    {"EdtCartSales", "商品结算笔数:", [](const ShiftFigures& f) { return count(f.cartSales); }},
    {"EdtUsesSales", "次数结算笔数:", [](const ShiftFigures& f) { return count(f.usesSales); }},
    {"EdtCharged", "消费金额:", [](const ShiftFigures& f) { return f.charged.toTwoDecimals(); }},
    {"EdtCardDeduction", "扣卡金额:", [](const ShiftFigures& f) { return f.cardDeduction.toTwoDecimals(); }},
    {"EdtCashKept", "现金收入:", [](const ShiftFigures& f) { return f.cashKept().toTwoDecimals(); }},
    {"EdtUsesDeducted", "扣除次数:", [](const ShiftFigures& f) { return f.usesDeducted.toGeneral(); }},
    {"EdtRecharges", "充值笔数:", [](const ShiftFigures& f) { return count(f.recharges); }},
    {"EdtRechargeCash", "充值收现:", [](const ShiftFigures& f) { return f.rechargeCash.toTwoDecimals(); }},
    {"EdtRefunds", "退款笔数:", [](const ShiftFigures& f) { return count(f.refunds); }},
    {"EdtRefundCash", "退款付现:", [](const ShiftFigures& f) { return f.refundCash.toTwoDecimals(); }},
    {"EdtConversions", "积分兑换笔数:", [](const ShiftFigures& f) { return count(f.conversions); }},
    {"EdtConvertedPoints", "兑换积分:", [](const ShiftFigures& f) { return f.convertedPoints.toGeneral(); }},
    {"EdtConvertedMoney",
     "兑换金额:", [](const ShiftFigures& f) { return f.convertedMoney.toTwoDecimals(); }},
    {"EdtVoids", "撤销笔数:", [](const ShiftFigures& f) { return count(f.voids); }},
    {"EdtVoidCash", "撤销退还现金:", [](const ShiftFigures& f) { return f.voidCash.toTwoDecimals(); }},
};
// The 16 figures fill five full lines of three, plus one figure on a sixth. The eighth figure (i =
// 7) goes to row 2, with its label in column 2 and its field in column 3.
constexpr int kFiguresPerLine = 3;

QLineEdit* shownField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    // Read-only and reached only by clicking, so Tab moves past the shown figures to the cash
    // fields.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setAlignment(Qt::AlignRight);
    ui::showsNumbers(field);
    return field;
}

// The two cash entries are editable, limited to 15 characters and filtered to numeric input.
QLineEdit* cashField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAlignment(Qt::AlignRight);
    field->setMaxLength(15);
    ui::installNumericFilter(field);
    return field;
}

} // namespace

TFrm_ShiftClose::TFrm_ShiftClose(core::Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session) {
    setObjectName(QStringLiteral("TFrm_ShiftClose"));
    setWindowTitle(QStringLiteral("交班结算"));
    auto* layout = new QVBoxLayout(this);

    auto* who = new QHBoxLayout;
    auto* operatorLabel = new QLabel(QStringLiteral("交班操作员(&Y):"), this);
    operator_ = new QComboBox(this);
    operator_->setObjectName(QStringLiteral("CbOperator"));
    operator_->setMinimumContentsLength(8);
    operatorLabel->setBuddy(operator_);
    ui::installEnterToNext(operator_);
    period_ = new QLabel(this);
    period_->setObjectName(QStringLiteral("LbPeriod"));
    who->addWidget(operatorLabel);
    who->addWidget(operator_);
    who->addSpacing(16);
    who->addWidget(period_, 1);
    layout->addLayout(who);

    auto* business = new QGroupBox(QStringLiteral("本班营业"), this);
    business->setObjectName(QStringLiteral("GbBusiness"));
    buildFigures(business);
    layout->addWidget(business);

    auto* cash = new QGroupBox(QStringLiteral("现金核对"), this);
    cash->setObjectName(QStringLiteral("GbCash"));
    auto* cashGrid = new QGridLayout(cash);
    float_ = cashField(cash, "EdtFloat");
    counted_ = cashField(cash, "EdtCounted");
    expected_ = shownField(cash, QStringLiteral("EdtExpected"));
    difference_ = shownField(cash, QStringLiteral("EdtDifference"));
    const struct {
        const char* caption;
        QLineEdit* field;
    } cashRows[] = {{"备用金(&B):", float_},
                    {"应有现金:", expected_},
                    {"实点现金(&S):", counted_},
                    {"差额(实点-应有):", difference_}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(cashRows[i].caption), cash);
        label->setBuddy(cashRows[i].field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cashGrid->addWidget(label, i / 2, 2 * (i % 2));
        cashGrid->addWidget(cashRows[i].field, i / 2, 2 * (i % 2) + 1);
    }
    auto* note =
        new QLabel(QStringLiteral("应有现金 = 备用金 + 现金收入 + 充值收现 - 退款付现 - 撤销退还现金"), cash);
    note->setObjectName(QStringLiteral("LbFormula"));
    note->setStyleSheet(QStringLiteral("color: #006000;"));
    cashGrid->addWidget(note, 2, 0, 1, 4);
    layout->addWidget(cash);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    confirm_ = new QPushButton(QStringLiteral("确认交班(&J)"), this);
    confirm_->setObjectName(QStringLiteral("BtnShiftConfirm"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    close->setAutoDefault(false);
    buttons->addWidget(confirm_);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // The float, the counted cash, then 确认交班: Enter moves along them (and presses the button).
    ui::installEnterToNext(float_);
    ui::installEnterToNext(counted_);
    // Tab order follows the same path as Enter: operator, float, counted cash, confirm, then
    // close.
    setTabOrder(operator_, float_);
    setTabOrder(float_, counted_);
    setTabOrder(counted_, confirm_);
    setTabOrder(confirm_, close);

    // Changing the operator reads that operator's shift. While load refills the list, its signal
    // blocker keeps this from firing.
    connect(operator_, &QComboBox::currentIndexChanged, this, &TFrm_ShiftClose::CbOperatorChange);
    connect(float_, &QLineEdit::textChanged, this, &TFrm_ShiftClose::EdtCashChange);
    connect(counted_, &QLineEdit::textChanged, this, &TFrm_ShiftClose::EdtCashChange);
    // zeroIfEmpty runs when editing of the float ends, on top of the check readCash does on
    // confirm.
    connect(float_, &QLineEdit::editingFinished, this, [this] { ui::zeroIfEmpty(float_); });
    connect(confirm_, &QPushButton::clicked, this, &TFrm_ShiftClose::BtnShiftConfirmClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

TFrm_ShiftClose::~TFrm_ShiftClose() = default;

void TFrm_ShiftClose::buildFigures(QWidget* box) {
    auto* grid = new QGridLayout(box);
    int i = 0;
    for (const Figure& f : kFigures) {
        auto* label = new QLabel(QString::fromUtf8(f.caption), box);
        QLineEdit* field = shownField(box, QString::fromLatin1(f.name));
        label->setBuddy(field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, i / kFiguresPerLine, 2 * (i % kFiguresPerLine));
        grid->addWidget(field, i / kFiguresPerLine, 2 * (i % kFiguresPerLine) + 1);
        figures_ << field;
        ++i;
    }
}

bool TFrm_ShiftClose::load() {
    // Another operator's shift is closed only by one who may manage the operators too.
    const bool anyOperator = session_.hasPermission(1);
    // Blocking the signals stops CbOperatorChange from reading a shift for each item added.
    // readShift runs once below instead.
    const QSignalBlocker quiet(operator_);
    operator_->clear();
    // Without that permission, the list holds only the session's own operator.
    operator_->addItems(anyOperator ? shiftOperators(session_.db()) : QStringList{session_.op()});
    const int own = operator_->findText(session_.op());
    // If the session's operator is not in the list, it is inserted at index 0. own stays -1, and
    // max below then selects that inserted entry.
    if (own < 0)
        operator_->insertItem(0, session_.op());
    operator_->setCurrentIndex(std::max(own, 0));
    // Without the permission, the list is disabled, so only one's own shift can be closed.
    operator_->setEnabled(anyOperator);
    readShift();
    // Set after readShift. The textChanged signal then recomputes expected cash and difference
    // with a float of 0 and no counted cash.
    float_->setText(QStringLiteral("0"));
    counted_->clear();
    float_->setFocus();
    float_->selectAll();
    // Returns true in every case.
    return true;
}

void TFrm_ShiftClose::readShift() {
    // The shift's end is fixed from the clock when it is read. A dialog left open keeps that end
    // until the shift is read again.
    shift_ = openShift(session_.db(), operator_->currentText(), shiftEndAt(core::Clock::now()));
    showFigures();
}

void TFrm_ShiftClose::showFigures() {
    period_->setText(QStringLiteral("本班：%1 至 %2").arg(shiftStartText(shift_.start), shift_.end));
    for (int i = 0; i < figures_.size(); ++i)
        figures_.at(i)->setText(kFigures[i].text(shift_.figures));
    // Expected cash depends on the figures just read, so the cash fields are recomputed too.
    EdtCashChange();
}

void TFrm_ShiftClose::CbOperatorChange() {
    ui::guarded(this, [this] {
        readShift();
        float_->setFocus();
    });
}

// The expected cash follows the float, the difference the counted cash, as they are typed.
void TFrm_ShiftClose::EdtCashChange() {
    core::Money openingFloat;
    core::Money counted;
    bool floatRead = true;
    try {
        const QString f = float_->text().trimmed();
        // An empty float counts as zero. A float that does not parse leaves expected cash and
        // difference blank.
        openingFloat = f.isEmpty() ? core::Money() : core::Money::parse(f);
    } catch (const std::exception&) {
        floatRead = false;
    }
    // Computed even when the float failed to parse, but then not shown.
    const core::Money expected = shift_.figures.expectedCash(openingFloat);
    expected_->setText(floatRead ? expected.toTwoDecimals() : QString());
    QString difference;
    bool short_ = false;
    try {
        const QString c = counted_->text().trimmed();
        // A difference is shown only with a parsed float and some counted cash. Counted cash that
        // does not parse leaves it blank and plain.
        if (floatRead && !c.isEmpty()) {
            counted = core::Money::parse(c);
            // If expectedCash returns 350.00 and 340 is counted, the difference shows -10.00.
            difference = (counted - expected).toTwoDecimals();
            // Any difference, over or short, turns the field red and bold. Equal amounts leave it
            // plain.
            short_ = counted != expected;
        }
    } catch (const std::exception&) {
    }
    difference_->setText(difference);
    difference_->setStyleSheet(short_ ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

bool TFrm_ShiftClose::readCash(core::Money& openingFloat, core::Money& counted) {
    // An empty float becomes zero before it is read, so only the counted cash can be reported as
    // missing.
    ui::zeroIfEmpty(float_);
    if (!ui::readNumber(float_, QStringLiteral("备用金"), openingFloat))
        return false;
    // Each refusal returns false through ui::refuse and points it at the field concerned.
    if (openingFloat.isNegative())
        return ui::refuse({QStringLiteral("警告"), ui::Icon::Warning},
                          QStringLiteral("备用金不能是负数，请重新输入 。"), float_);
    if (counted_->text().trimmed().isEmpty())
        return ui::refuse({QStringLiteral("警告"), ui::Icon::Warning},
                          QStringLiteral("请输入清点后的实点现金 。"), counted_);
    if (!ui::readNumber(counted_, QStringLiteral("实点现金"), counted))
        return false;
    if (counted.isNegative())
        return ui::refuse({QStringLiteral("警告"), ui::Icon::Warning},
                          QStringLiteral("实点现金不能是负数，请重新输入 。"), counted_);
    return true;
}

void TFrm_ShiftClose::BtnShiftConfirmClick() {
    ui::guarded(this, [this] {
        ShiftClose close;
        if (!readCash(close.openingFloat, close.counted))
            return;
        // The rights are asked again: they may have been taken away while the dialog was open.
        if (!session_.checkPermission(core::kRightShiftClose))
            return;
        // Closing another operator's shift also needs that permission. The names are compared
        // ignoring case.
        if (shift_.operatorName.compare(session_.op(), Qt::CaseInsensitive) != 0 &&
            !session_.checkPermission(1))
            return;
        // The close carries the shift as read, including its fixed end.
        close.shift = shift_;
        close.closedBy = session_.op();
        // Expected cash and difference come from the close itself, so the confirmation shows the
        // figures that will be recorded.
        if (!ui::ask(
                QStringLiteral("提示"),
                QStringLiteral("确定要交班吗？\r\r交班操作员：%1\r应有现金：%2元\r实点现金：%3元\r差额：%4元")
                    .arg(shift_.operatorName, close.expected().toTwoDecimals(), close.counted.toTwoDecimals(),
                         close.difference().toTwoDecimals())))
            return;
        const ShiftCloseResult result = closeShift(session_.db(), close);
        // On refusal the dialog stays open: the shift is read again, and focus returns to the
        // counted cash.
        if (result.outcome != ShiftCloseOutcome::Closed) {
            // Show the shift as it stands now; the cash typed stays for a second look.
            readShift();
            ui::notice(shiftRefusalText(result.outcome));
            counted_->setFocus();
            counted_->selectAll();
            return;
        }
        // shift_ is not read again after success, so its end is where the next shift begins.
        ui::notice(QStringLiteral("交班成功！下一班从 %1 开始。").arg(shift_.end));
        // The receipt is printed before the dialog closes, using the close just recorded.
        print(close);
        accept();
    });
}

void TFrm_ShiftClose::print(const ShiftClose& close) {
    const core::ReceiptPrinter& print = shell::Subsystems::receiptPrinter();
    // With no printer installed, nothing is printed, and the close still stands.
    if (!print)
        return;
    // The receipt carries the print time from the clock and an empty list of lines.
    print(session_.db(), core::ReceiptKind::Shift,
          shiftReceipt(close, core::formatDateTime(core::Clock::now())), {});
}

} // namespace queries

/*
 * Asks the operator to confirm voiding a sale, recharge or points conversion, showing the record
 * read-only and asking for a reason. describe turns a VoidCandidate into the text shown; accept
 * overrides QDialog::accept so a blank reason keeps the dialog open; reason gives the caller the
 * trimmed text after the dialog closes.
 */
#include "queries/TFrm_VoidRecord.h"

#include "core/Numbers.h"
#include "ui/DialogButtons.h"
#include "ui/Messages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace queries {

namespace {

// Conversions, and any value outside the three cases, fall through to the conversion title, so
// every input gets a title.
QString kindTitle(RecordKind kind) {
    switch (kind) {
    case RecordKind::Sales:
        return QStringLiteral("撤销交易");
    case RecordKind::Recharges:
        return QStringLiteral("撤销充值");
    case RecordKind::Conversions:
        break;
    }
    return QStringLiteral("撤销积分兑换");
}

// A change to the card as the operator reads it: signed, "+12.5" or "-3".
QString signedAmount(core::Money m) {
    // Zero counts as non-negative, so it reads "+0"; negative amounts carry only the minus that
    // formatGeneral writes.
    return (m < core::Money() ? QString() : QStringLiteral("+")) + core::formatGeneral(m);
}

} // namespace

TFrm_VoidRecord::TFrm_VoidRecord(const VoidCandidate& record, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFrm_VoidRecord"));
    setWindowTitle(kindTitle(record.kind));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("确定要撤销下面这笔记录吗？撤销后不能恢复。"), this);
    title->setObjectName(QStringLiteral("LbVoidTitle"));
    layout->addWidget(title);
    details_ = new QPlainTextEdit(describe(record), this);
    details_->setObjectName(QStringLiteral("MemoVoidRecord"));
    details_->setReadOnly(true);
    // ClickFocus keeps the details out of the Tab order, so the keyboard goes from the reason
    // straight to the buttons.
    details_->setFocusPolicy(Qt::ClickFocus);
    details_->setMinimumSize(460, 340);
    layout->addWidget(details_);
    auto* label = new QLabel(QStringLiteral("撤销原因(&R)："), this);
    reason_ = new QLineEdit(this);
    reason_->setObjectName(QStringLiteral("EdtVoidReason"));
    // The reason is cut off at kVoidReasonLength characters as it is typed.
    reason_->setMaxLength(kVoidReasonLength);
    label->setBuddy(reason_);
    layout->addWidget(label);
    layout->addWidget(reason_);
    QDialogButtonBox* buttons = ui::okCancelButtons(this);
    // Enter in the reason confirms; Esc leaves without a void.
    if (auto* ok = buttons->findChild<QPushButton*>(QStringLiteral("BtnOK")))
        ok->setDefault(true);
    layout->addWidget(buttons);
    reason_->setFocus();
}

QString TFrm_VoidRecord::reason() const {
    // Trimmed, so a reason of only spaces counts as empty in accept.
    return reason_->text().trimmed();
}

void TFrm_VoidRecord::accept() {
    // A blank reason keeps the dialog open and puts focus back in the reason field.
    if (reason().isEmpty()) {
        ui::notice(QStringLiteral("请输入撤销原因。"));
        reason_->setFocus();
        return;
    }
    QDialog::accept();
}

QString TFrm_VoidRecord::describe(const VoidCandidate& r) {
    QStringList lines;
    lines << QStringLiteral("会员卡号：%1").arg(r.card);
    // The name line is left out for a member with no name.
    if (!r.memberName.isEmpty())
        lines << QStringLiteral("会员姓名：%1").arg(r.memberName);
    lines << QStringLiteral("时间：%1").arg(r.time);
    for (const auto& [title, value] : r.figures)
        lines << QStringLiteral("%1：%2").arg(title, value);
    // The goods section appears only when the record has lines to return to stock.
    if (!r.lines.isEmpty()) {
        lines << QStringLiteral("商品明细（退回库存）：");
        for (const VoidLine& l : r.lines)
            lines << QStringLiteral("  %1 %2  数量 %3  金额 %4")
                         .arg(l.code, l.name, core::formatGeneral(l.quantity), core::formatGeneral(l.amount));
    }
    lines << QStringLiteral("撤销后卡内：余额 %1，次数 %2，积分 %3")
                 .arg(signedAmount(r.balanceChange), signedAmount(r.usesChange),
                      signedAmount(r.pointsChange));
    // The cash line appears only when some cash is returned.
    if (!r.cashBack.isZero())
        lines << QStringLiteral("退还现金：%1").arg(core::formatGeneral(r.cashBack));
    return lines.join(QLatin1Char('\n'));
}

} // namespace queries

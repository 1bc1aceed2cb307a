#pragma once

#include "core/Money.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFrm_Xf3SK;
}

namespace consumption {

// The payment window of the cart sale: the card pays first, the operator types the cash tendered
// and reads the change. It ends only through its two buttons (Esc abandons, after asking).
class TFrm_Xf3SK : public QDialog {
    Q_OBJECT
public:
    // What the window starts from: the amount charged (to the cent, as the cart shows it) and,
    // with a member, the balance and the stored password hash.
    struct Charge {
        core::Money charged;
        bool withMember = false;
        core::Money balance;
        QString passwordHash;
    };
    // What the operator confirmed; the texts as the window showed them, for the receipt.
    struct Payment {
        core::Money card;
        core::Money cash;
        QString cardText;
        QString cashText;
        QString changeText;
        bool print = true;
    };
    // record stores the sale (and prints, tells, resets the sale dialog); true closes the window.
    // abandon resets the sale dialog.
    TFrm_Xf3SK(const Charge& charge, std::function<bool(const Payment&)> record,
               std::function<void()> abandon, QWidget* parent = nullptr);
    ~TFrm_Xf3SK() override;

    void reject() override; // Esc and the window's close: 放弃购买, after asking

private slots:
    void SsXjChange();
    void Btn_OKClick();
    void Btn_SKClick();

private:
    const std::unique_ptr<Ui::TFrm_Xf3SK> ui;
    Charge charge_;
    QString chargedText_; // the charge to the cent, as the window shows it
    core::Money card_;    // the card deduction
    QString cardText_;    // and as the window shows it
    std::function<bool(const Payment&)> record_;
    std::function<void()> abandon_;
};

} // namespace consumption

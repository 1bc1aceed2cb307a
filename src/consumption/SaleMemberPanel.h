#pragma once

#include "consumption/SaleStore.h"

#include <QString>
#include <QStringList>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace core {
class Session;
}

namespace consumption {

// The member part of every sale dialog: the card number with 查询 and the picker button, the
// member's fields shown read-only, and the consumption password. The lookup, the picker and the
// reset of that part are the same in all three modes.
class SaleMemberPanel {
public:
    struct Fields {
        QLineEdit* card;
        QAbstractButton* find;
        QLineEdit* name;
        QLineEdit* category;
        QLineEdit* state;
        QLineEdit* balance;
        QLineEdit* uses;
        QLineEdit* points;
        QLineEdit* password;    // none where the payment window asks for it
        QWidget* passwordLabel; // none with it
        QLineEdit* discount;    // the factor the member's category gives; none where no discount applies
    };
    // emptyNumber is what the balance, uses and points show without a member ("0" or "").
    SaleMemberPanel(core::Session& session, Fields fields, QString emptyNumber);

    // Looks the typed card up. A lost or unknown card is told to the operator and the card field
    // cleared and focused; a found member fills the fields, locks the card field and shows the
    // password. The member's category sets the discount factor when it has one; a member found
    // in place of another does not keep the other's factor. An empty card field only gets the
    // focus. Throws core::DbError.
    std::optional<SaleMember> lookUp();
    // The member picker over dialog; a picked card replaces the one typed. Then the lookup runs.
    std::optional<SaleMember> pick(QWidget* dialog);
    // Back to no member: fields cleared, discount factor 1, card field open and focused, password
    // hidden.
    void reset();

    bool loaded() const;
    // The card field holds a number that is not the loaded member's: typed without Enter. A
    // payment must look it up first, as Enter would, and go no further.
    bool cardPending() const;
    const SaleMember& member() const { return member_; }

private:
    void showPassword(bool shown);

    core::Session& session_;
    Fields f_;
    QString emptyNumber_;
    SaleMember member_;
};

// Fills a sale's guide list: every guide's name in table order, then the empty item "no guide",
// none chosen. numbers receives the guides' numbers at the same indexes. Throws core::DbError.
void fillGuideList(core::Database& db, QComboBox* list, QStringList& numbers);

} // namespace consumption

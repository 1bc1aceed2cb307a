#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmMemberHK;
}
namespace core {
class Database;
}

namespace members {

// Moves a member and all its history to a new card number; everything else stays as it was.
class TFrmMemberHK : public QDialog {
    Q_OBJECT
public:
    TFrmMemberHK(core::Database& db, const QString& card, QWidget* parent = nullptr);
    ~TFrmMemberHK() override;

    // Shows the member's card and accounts; false (after telling the operator) when the member
    // is gone or cannot be read.
    bool load();

    // The number the member now has, after the dialog was accepted.
    QString newCard() const { return newCard_; }

private slots:
    void BtnSave_HyClick();

private:
    const std::unique_ptr<Ui::TFrmMemberHK> ui;
    core::Database& db_;
    QString card_;
    QString newCard_;
};

} // namespace members

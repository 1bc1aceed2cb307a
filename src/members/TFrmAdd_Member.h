#pragma once

#include "members/MemberStore.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFrmAdd_Member;
}
namespace core {
class Database;
}

namespace members {

// The member form: a new member (the form stays open for the next one) or an existing member's
// data, and on its second page the member categories.
class TFrmAdd_Member : public QDialog {
    Q_OBJECT
public:
    enum class Mode { New, Edit };

    // permitted asks the logged-in operator's permission and shows the refusal itself.
    TFrmAdd_Member(core::Database& db, std::function<bool(int)> permitted, Mode mode, const QString& card,
                   QWidget* parent = nullptr);
    ~TFrmAdd_Member() override;

    // Fills the form (the member's data when editing); false, after telling the operator, when
    // the member is gone or cannot be read.
    bool load();

signals:
    // A member was written; the member list shows it.
    void memberSaved(const QString& card);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void BtnSave_HyClick();
    void HyNameKeyUp();
    void HyFLChange();
    void TsMemberShow();
    void CbClearPassClick();

private:
    bool loadMember(const QString& card);
    MemberFields readFields() const;
    // Checks in the order the operator is told about them; false after showing the first failure.
    bool validate(const MemberFields& m);
    void clearForNext();

    const std::unique_ptr<Ui::TFrmAdd_Member> ui;
    core::Database& db_;
    Mode mode_;
    QString card_;           // the edited member's stored card number
    QString memberCategory_; // the edited member's category, chosen again when the page shows
};

} // namespace members

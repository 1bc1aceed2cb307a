#pragma once

#include "core/TextSearchIndex.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_MemberList;
}
namespace ui {
class RecordModel;
}
namespace core {
class Session;
} // namespace core

namespace members {

// The member picker of the sale dialogs: narrows the list by card number, initials and name with
// every key typed. It may be limited to some members (the several that one name matches): the
// list and every search then hold only those. The list's context menu opens the current member's
// statement.
class TFrm_MemberList : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_MemberList(core::Session& session, QWidget* parent = nullptr,
                             QVector<qlonglong> among = {});
    ~TFrm_MemberList() override;

    // The current row's card number; empty when the list is empty.
    QString chosenCard() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void EdtSearchKeyUp();
    void DgListDblClick();
    void actStatementClick(); // 对账单

private:
    void listChanged();
    QVector<qlonglong> matching(const QString& text) const;

    const std::unique_ptr<Ui::TFrm_MemberList> ui;
    core::Session& session_;
    ui::RecordModel* model_;
    core::TextSearchIndex index_;
    QString shownFor_;         // the search text the list shows; empty: every member
    QVector<qlonglong> among_; // empty: every member
};

// Opens the picker 90 pixels right of and 68 below the caller's top-left corner and returns the
// chosen card number, or an empty text when the operator closed it without choosing. among: the
// row keys of the members to choose from; empty: every member.
QString pickMember(core::Session& session, QWidget* caller, const QVector<qlonglong>& among = {});

} // namespace members

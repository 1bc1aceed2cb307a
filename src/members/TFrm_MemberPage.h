#pragma once

#include "members/MemberStore.h"
#include "shell/Subsystems.h"

#include <memory>

namespace Ui {
class TFrm_MemberPage;
}
namespace core {
class Session;
}

namespace ui {
class RecordModel;
}
namespace core {
class Database;
}

namespace members {

// The member page of the main window: the member query above, the member list, and the buttons
// that create, edit, delete, lock, unlock and re-card the current member.
class TFrm_MemberPage : public shell::PageContent {
    Q_OBJECT
public:
    TFrm_MemberPage(core::Session& session, shell::Workspace& workspace, QWidget* parent = nullptr);
    ~TFrm_MemberPage() override;

    // The menu entry: reset the query, then list every member.
    void activate() override;

    // Lists every member and makes card the current row (the first row when absent).
    void listAll(const QString& card = QString());
    // The current row's card number; empty when the list is empty.
    QString currentCard() const;
    const ui::RecordModel& model() const { return *model_; }

private slots:
    void Btn_HyGLCxClick();
    void Btn_HyGLDcClick();
    void Btn_HyGLcshClick();
    void BtnListAll_HyClick();
    void HyGL_Rgb1Click();
    void BtnAdd_HyClick();
    void BtnEdit_HyClick();
    void BtnDel_HyClick();
    void BtnHyID_GSClick();
    void BtnHyID_QxGSClick();
    void BtnHyID_HKClick();
    void BtnStatementClick(); // 对账单

private:
    // The last list shown, so that a deletion can show the same list without the deleted member.
    struct ShownList {
        bool all = true;
        int column = 0;
        Match match = Match::Prefix;
        QString text;
    };

    core::Database& db();
    void showList(std::unique_ptr<core::ListSource> members, const QString& card);
    // The list shown, read afresh from its first row.
    std::unique_ptr<core::ListSource> shownRows();
    void refreshShown(int row);
    void listChanged();
    void changeState(int permission, const QString& state, QString (*question)(const QString&),
                     QString (*done)(const QString&));

    const std::unique_ptr<Ui::TFrm_MemberPage> ui;
    core::Session& session_;
    shell::Workspace& workspace_;
    ui::RecordModel* model_;
    ShownList shown_;
};

// Opens the member form for a new member (the caller has checked the permission).
void newMember(core::Session& session, shell::Workspace& workspace);

} // namespace members

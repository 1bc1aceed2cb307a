#pragma once

#include "shell/Subsystems.h"
#include "shell/TFrmLogin.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QTimer;

namespace Ui {
class TFrm_Main;
}

namespace core {
class TDM;
}

namespace shell {

class TFrm_Calculator;
class TFrm_Calendar;
class TFrm_Notepad;

// The desktop programs tried in turn for 计算器 and 记事本; when none is installed the
// program's own calculator and notepad windows open instead.
QStringList calculatorPrograms();
QStringList editorPrograms();

// The one top-level window: menu, toolbar, the pages and the status bar.
class TFrm_Main : public QMainWindow, public Workspace {
    Q_OBJECT
public:
    // Shows the login dialog; loggedIn() tells whether the run may go on. Throws DbError when
    // the operators cannot be read.
    explicit TFrm_Main(core::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_Main() override;

    bool loggedIn() const { return loggedIn_; }
    // What the pages and dialogs of the subsystems work with.
    core::Session& session() { return *session_; }

    // The logged-in operator: user name and number as at login (also in the hidden fields OP,
    // Bm), and the row key every permission check asks about. No password is kept.
    QString op() const;
    QString bm() const;
    qlonglong operatorKey() const;

    // Asks the permission check for the logged-in operator; shows the refusal when refused.
    bool checkPermission(int id);

    QWidget* widget() override { return this; }
    Page currentPage() const override;
    void setCurrentPage(Page page) override;
    // Checks id (0 = none), makes the page current and runs its reset.
    void switchToPage(Page page, int permissionId);
    PageContent* pageContent(Page page) const override { return contents_.at(static_cast<int>(page)); }

    // Runs an action of another subsystem, or shows its placeholder until one is plugged in.
    void runAction(Action action, const QString& title);

    // Re-reads the home page settings (caption, title, picture).
    void applyHomeSettings();
    // The home page's picture from a file; false (the picture unchanged) when it is no image.
    bool setHomePicture(const QString& path) override;
    void showHomeTitle(bool shown) override;
    bool homeTitleShown() const;

public slots:
    void DwFlagDblClick();
    void Btn_ReLoginClick();
    void Btn_SysLockClick();
    void mniCalendarClick();
    void mniCalcClick();
    void mniNotepadClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Timer1Timer();

private:
    void login();
    void buildPages();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void centreTitle();
    void runOnShown();
    // After the database was replaced or emptied under the window (restore, clearing).
    void databaseReplaced();

    const std::unique_ptr<Ui::TFrm_Main> ui;
    core::TDM& dm_;
    const std::unique_ptr<core::Session> session_;
    bool loggedIn_ = false;
    bool closingWithoutQuestion_ = false;
    QLineEdit* OP = nullptr;
    QLineEdit* Bm = nullptr;
    QLabel* statusUser_ = nullptr;
    QLabel* statusTime_ = nullptr;
    QTimer* Timer1 = nullptr;
    TFrm_Calendar* Frm_Calendar = nullptr;
    TFrm_Calculator* Frm_Calculator = nullptr;
    TFrm_Notepad* Frm_Notepad = nullptr;
    std::array<PageContent*, kPageCount> contents_{};
};

} // namespace shell

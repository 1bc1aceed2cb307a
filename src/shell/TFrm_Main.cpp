/*
 * Builds the main window and routes its menus, toolbar and function keys to a stack of pages and
 * to action handlers registered in Subsystems. The constructor builds the status bar, toolbar,
 * menus and pages, then runs the modal login, loads the home title and picture, runs the
 * after-login hook and starts a one-second clock; login must come after the build steps because it
 * writes into widgets they create. Page changes go through switchToPage, which asks the Session
 * for a right before showing a page and activating its content. Actions go through runAction,
 * which falls back to a placeholder dialog when no handler is registered. loggedIn_ gates both
 * hooks.
 */
#include "shell/TFrm_Main.h"

#include "core/Clock.h"
#include "core/HomeSettings.h"
#include "core/Permissions.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "shell/Artwork.h"
#include "shell/TFrmLock.h"
#include "shell/TFrm_Calculator.h"
#include "shell/TFrm_Calendar.h"
#include "shell/TFrm_Notepad.h"
#include "shell/TFrmuserset.h"
#include "shell/TitleFontDialog.h"
#include "ui/ErrorBox.h"
#include "ui/FieldWidths.h"
#include "ui/Icons.h"
#include "ui/Lifecycle.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Screen.h"
#include "ui_TFrm_Main.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

using namespace core;

namespace {

// Indexed by each page's Page value in PgMain; buildPages shows the title as a placeholder on any
// page without a registered factory, and index 0, the home page, never needs one.
const char* const kPageTitles[kPageCount] = {"系统首页",     "会员管理",     "商品管理",     "会员充值",
                                             "会员消费",     "积分兑换",     "消费记录查询", "充值记录查询",
                                             "积分兑换查询", "导购销售统计", "商品销售统计", "商品库存统计",
                                             "销售汇总",     "交班记录查询"};

// The picture of each toolbar button and menu entry, by its name; an entry that leads where a
// button does shows the button's picture.
QIcon iconOf(const QString& name) {
    // Built on the first call; a menu entry and the toolbar button that leads to the same place
    // map to one picture name, so both show the same icon.
    static const QHash<QString, const char*> icons{
        {"Btn_NewMember", "member-new"},
        {"mniNewMember", "member-new"},
        {"Btn_Hycharge", "recharge"},
        {"mniHycharge", "recharge"},
        {"Btn_HyXF", "sale"},
        {"mniHyXF", "sale"},
        {"Btn_HyGL", "members"},
        {"mniHyGL", "members"},
        {"Btn_JFDH", "points"},
        {"mniJFDH", "points"},
        {"Btn_SPGL", "goods"},
        {"mniSPGL", "goods"},
        {"BtnHomePage", "home"},
        {"Btn_ReLogin", "relogin"},
        {"mniReLogin", "relogin"},
        {"Btn_SysLock", "lock"},
        {"mniSysLock", "lock"},
        {"Btn_Exit", "exit"},
        {"mniExit", "exit"},
        {"mniXfJLcx", "sales-records"},
        {"mniCzJLcx", "recharge-records"},
        {"mniJFDhCx", "points-records"},
        {"mniDgXsTj", "guide-stats"},
        {"mniSpXsTj", "goods-stats"},
        {"mniKcTj", "stock-stats"},
        {"mniXshz", "sales-summary"},
        {"mniJbJLcx", "sales-records"},
        {"mniShiftClose", "sales-summary"},
        {"mniBaseInfo", "business-info"},
        {"mniDgy", "guides"},
        {"mniUserSet", "operators"},
        {"mniBJTpSet", "home-picture"},
        {"mniBackup", "backup"},
        {"mniDbKey", "database-key"},
        {"mniAuditLog", "audit-log"},
        {"mniDataDel", "clear-tables"},
        {"mniSRTx", "birthday"},
        {"mniEventTx", "events"},
        {"mniCalendar", "calendar"},
        {"mniCalc", "calculator"},
        {"mniNotepad", "notepad"},
        {"mniSoftHelp", "help"},
        {"mniAbout", "about"},
    };
    return ui::icon(icons.value(name, ""));
}

// Placeholder for a dialog that a later version provides.
void showPlaceholderDialog(QWidget* parent, const QString& title) {
    QDialog dlg(parent);
    dlg.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(title + QStringLiteral("：此功能尚未提供。"), &dlg));
    dlg.resize(360, 120);
    ui::execModal(dlg);
}

// While a statement waits for another program to let go of the database.
void showBusyWait(bool waiting) {
    // Qt keeps override cursors on a stack, so each call with true has to be paired with one with
    // false, or the wait cursor stays.
    if (waiting)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

TFrm_Main::TFrm_Main(TDM& dm, QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TFrm_Main>())
    , dm_(dm)
    , session_(std::make_unique<Session>(dm)) {
    ui->setupUi(this);
    // Registered before login, which reads the operator list from the database.
    setBusyWaitObserver(&showBusyWait);
    connect(session_.get(), &Session::refused, this, [](const QString& text) { ui::notice(text); });
    // When the session reports that its data was replaced, the window returns to the home page and
    // reloads its home settings.
    connect(session_.get(), &Session::dataReplaced, this, &TFrm_Main::databaseReplaced);
    buildStatusBar();
    buildToolBar();
    buildMenus();
    buildPages();
    ui::fitFieldsToText(ui->PgMain);

    loggedIn_ = false;
    // Must run after buildStatusBar and buildToolBar, because a successful login writes into
    // statusUser_, OP and Bm, which those methods create.
    login();
    // Pages are a stack, not tabs: no key switches them, only the menu and toolbar paths that
    // ask the page's right.
    ui->PgMain->setCurrentIndex(0);
    ui->MainImg->setPixmap(homePixmap(QSize(1000, 620)));
    ui->MainImg->installEventFilter(this);
    ui->DwFlag->installEventFilter(this);
    ui::guarded(this, [this] { applyHomeSettings(); });
    // The after-login hook runs only when the login succeeded; after a cancelled login,
    // setLoggedIn was never called on the session.
    if (loggedIn_ && Subsystems::afterLogin())
        ui::guarded(this, [this] { Subsystems::afterLogin()(*session_, *this); });

    // Created once here and kept hidden; mniCalendarClick only shows and raises it, whereas the
    // calculator and notepad windows are made on first use.
    Frm_Calendar = new TFrm_Calendar(this);
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &TFrm_Main::Timer1Timer);
    // Fires every 1000 ms; the time label stays empty until the first tick, one second after
    // start.
    Timer1->start(1000);
}

TFrm_Main::~TFrm_Main() = default;

void TFrm_Main::login() {
    TFrmLogin dlg(dm_.db(), this);
    // load throws DbError when the operator table cannot be read; this method does not catch it,
    // so it reaches the constructor's caller.
    dlg.load();
    // On the screen, not on this window, which is not shown yet.
    ui::centreOnScreen(&dlg);
    ui::execModal(dlg);
    // A cancelled dialog returns here with loggedIn_ still false and the status bar, OP and Bm
    // left blank.
    if (!dlg.loggedIn())
        return;
    const LoggedInOperator& who = dlg.result();
    statusUser_->setText(QStringLiteral(" 当前用户：") + who.userName);
    OP->setText(who.userName);
    Bm->setText(who.number);
    session_->setLoggedIn(who);
    loggedIn_ = true;
}

QString TFrm_Main::op() const {
    return session_->op();
}

QString TFrm_Main::bm() const {
    return session_->bm();
}

qlonglong TFrm_Main::operatorKey() const {
    return session_->operatorKey();
}

bool TFrm_Main::checkPermission(int id) {
    return session_->checkPermission(id);
}

// Relies on Page values matching PgMain indices, the same mapping that kPageTitles and buildPages
// use.
Page TFrm_Main::currentPage() const {
    return static_cast<Page>(ui->PgMain->currentIndex());
}

// Checks no right; the home and consumption entries use it directly for that reason.
void TFrm_Main::setCurrentPage(Page page) {
    ui->PgMain->setCurrentIndex(static_cast<int>(page));
}

// A permissionId of 0 or less skips the right check; a refused check returns before the page
// changes, so the current page stays shown.
void TFrm_Main::switchToPage(Page page, int permissionId) {
    ui::guarded(this, [&] {
        if (permissionId > 0 && !checkPermission(permissionId))
            return;
        setCurrentPage(page);
        if (PageContent* content = pageContent(page))
            content->activate();
    });
}

void TFrm_Main::runAction(Action action, const QString& title) {
    ui::guarded(this, [&] {
        // An action with no registered handler tests false and gets the placeholder dialog, titled
        // with the menu or button text.
        if (const ActionHandler& handler = Subsystems::action(action))
            handler(*session_, *this);
        else
            showPlaceholderDialog(this, title);
    });
}

void TFrm_Main::buildPages() {
    for (int i = 0; i < kPageCount; ++i) {
        QWidget* page = ui->PgMain->widget(i);
        // Index 0 is the home page, whose picture and title come from the form and
        // applyHomeSettings, so it gets neither content nor a placeholder.
        if (i == 0)
            continue;
        // Relies on each page in the form already having a QVBoxLayout, since static_cast does no
        // check.
        auto* layout = static_cast<QVBoxLayout*>(page->layout());
        if (const PageFactory& factory = Subsystems::page(static_cast<Page>(i))) {
            // The factory's widget is kept in contents_ under the page's index.
            contents_[i] = factory(*session_, *this);
            layout->addWidget(contents_[i]);
        } else {
            auto* title = new QLabel(QString::fromUtf8(kPageTitles[i]), page);
            title->setObjectName(QStringLiteral("PlaceholderTitle"));
            title->setAlignment(Qt::AlignCenter);
            QFont f = title->font();
            f.setPointSize(24);
            title->setFont(f);
            layout->addWidget(title);
        }
    }
}

void TFrm_Main::buildMenus() {
    QMenuBar* bar = ui->MainMenu;
    struct Entry {
        const char* name;
        const char* caption;
        std::function<void()> run;
        QKeySequence key = {};
    };
    // Makes a slot that goes through switchToPage, so the right is checked when the entry is
    // clicked, not when the menu is built.
    auto page = [this](Page p, int id) { return [this, p, id] { switchToPage(p, id); }; };
    // An id of 0 runs the action with no check here; any other id reaches runAction only after
    // checkPermission passes.
    auto action = [this](Action a, int id, const char* title) {
        return [this, a, id, title] {
            ui::guarded(this, [&] {
                if (id == 0 || checkPermission(id))
                    runAction(a, QString::fromUtf8(title));
            });
        };
    };
    auto addMenu = [&](const char* name, const char* caption, const std::vector<Entry>& entries) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromUtf8(name));
        for (const Entry& e : entries) {
            // An entry with a null caption becomes a separator, and its name and run are ignored.
            if (!e.caption) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf8(e.caption));
            a->setObjectName(QString::fromUtf8(e.name));
            a->setIcon(iconOf(a->objectName()));
            // The counter's keys work wherever the focus is in the window, menus closed.
            a->setShortcut(e.key);
            // Entries with no run, such as the two help entries, get no connection and do nothing
            // when triggered.
            if (e.run)
                connect(a, &QAction::triggered, this, e.run);
        }
        return menu;
    };

    // Each entry has its Alt letter; the menu bar's letters are ones no button of a page uses.
    addMenu("mniMember", "会员管理(&M) ",
            {{"mniNewMember", "新建会员(&N) ", action(Action::NewMember, 28, "新建会员")},
             {"mniHycharge", "会员充值(&R)", page(Page::Recharge, 3), QKeySequence(Qt::Key_F5)},
             {"mniHyXF", "会员消费(&C)", [this] { setCurrentPage(Page::Consumption); }},
             // Opening the member page puts the focus in its search field: member lookup.
             {"mniHyGL", "会员管理(&M)", page(Page::Members, 2), QKeySequence(Qt::Key_F9)},
             {"mniJFDH", "积分兑换(&P)", page(Page::Points, 4), QKeySequence(Qt::Key_F6)}});
    // Every query entry goes through switchToPage with its own right; the shift record query takes
    // core::kRightShiftClose instead of a literal number.
    addMenu("mniQuery", "统计查询(&Q) ",
            {{"mniXfJLcx", "消费记录查询(&C)  ", page(Page::SalesQuery, 7)},
             {"mniCzJLcx", "充值记录查询(&R)", page(Page::RechargeQuery, 8)},
             {"mniJFDhCx", "积分兑换查询(&P)", page(Page::PointsQuery, 9)},
             {"mniDgXsTj", "导购销售统计(&G)", page(Page::GuideStats, 12)},
             {"mniSpXsTj", "商品销售统计(&S)", page(Page::GoodsStats, 14)},
             {"mniKcTj", "商品库存统计(&K)", page(Page::StockStats, 15)},
             {"mniXshz", "销售汇总(&T)", page(Page::SalesSummary, 13)},
             {"mniJbJLcx", "交班记录查询(&J)", page(Page::ShiftQuery, core::kRightShiftClose)}});
    addMenu("mniSettings", "系统设置(&Z) ",
            {{"mniBaseInfo", "基本信息设置(&I)", action(Action::BusinessInfo, 16, "基本信息设置")},
             {"mniSPGL", "商品管理(&G)", page(Page::Goods, 5)},
             {"mniDgy", "导购员设置(&D)", action(Action::Guides, 17, "导购员设置")},
             {"mniUserSet", "操作员设置(&O)",
              [this] {
                  ui::guarded(this, [this] {
                      // Right 1 guards this dialog, the same right the database password entry
                      // asks.
                      if (!checkPermission(1))
                          return;
                      TFrmuserset dlg(dm_.db(), operatorKey(), this);
                      // The dialog opens only when load reports success.
                      if (dlg.load())
                          ui::execModal(dlg);
                  });
              }},
             {"mniBJTpSet", "首页背景图片设置(&P)", action(Action::HomePicture, 0, "首页背景图片设置")},
             {"mniBackup", "数据库备份/恢复/压缩(&B)", action(Action::Backup, 0, "数据库备份/恢复/压缩")},
             {"mniDbKey", "修改数据库密码(&K)", action(Action::DatabaseKey, 1, "修改数据库密码")},
             {"mniAuditLog", "操作日志(&L)", action(Action::AuditLog, core::kRightAuditTrail, "操作日志")},
             // The handler asks right 63, as it does for the consumption page's button.
             {"mniShiftClose", "交班结算(&J)", action(Action::ShiftClose, 0, "交班结算")},
             {nullptr, nullptr, {}},
             {"mniDataDel", "数据表初始化(&C)", action(Action::ClearTables, 6, "数据表初始化")}});
    // The calendar, calculator and notepad entries ask no right at all.
    addMenu("mniTools", "实用工具(&T) ",
            {{"mniSRTx", "生日提醒(&B) ", action(Action::BirthdayWindow, 21, "生日提醒")},
             {"mniEventTx", "事件提醒(&E)", action(Action::EventWindow, 22, "事件提醒")},
             {"mniCalendar", "万年历(&L)", [this] { mniCalendarClick(); }},
             {"mniCalc", "计算器(&C)", [this] { mniCalcClick(); }},
             {"mniNotepad", "记事本(&N)", [this] { mniNotepadClick(); }}});
    // addMenu returns the QMenu so the help entries can be looked up below; findChild searches
    // recursively, which also lets the menu bar find mniDbKey inside its menu.
    QMenu* help = addMenu("mniHelp", "帮助退出(&H) ",
                          {{"mniSoftHelp", "软件帮助(&H) ", {}},
                           {"mniAbout", "关于软件(&A)", {}},
                           {"mniSysLock", "系统锁定(&L)", [this] { Btn_SysLockClick(); }},
                           {nullptr, nullptr, {}},
                           {"mniReLogin", "重新登录(&R)", [this] { Btn_ReLoginClick(); }},
                           {"mniExit", "退出系统(&X)", [this] { close(); }}});
    // A server's database has no file key: the server's login protects it.
    bar->findChild<QAction*>(QStringLiteral("mniDbKey"))->setVisible(!dm_.onServer());
    // The help file is not shipped, so its entries stay hidden.
    help->findChild<QAction*>(QStringLiteral("mniSoftHelp"))->setVisible(false);
    help->findChild<QAction*>(QStringLiteral("mniAbout"))->setVisible(false);

    // F2, F3 and F4 sell from anywhere in the window: they press the consumption page's own
    // buttons, so each asks its right as the button does.
    const struct {
        const char* name;
        const char* button;
        Qt::Key key;
    } sales[] = {{"actXFfs1", "BtnXFfs1", Qt::Key_F2},
                 {"actXfFs2", "BtnXfFs2", Qt::Key_F3},
                 {"actXFFs3", "BtnXFFs3", Qt::Key_F4}};
    // Each action is added to the window itself, so its shortcut fires wherever the focus is
    // inside the window.
    for (const auto& sale : sales) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(sale.name));
        a->setShortcut(QKeySequence(sale.key));
        addAction(a);
        const QString button = QString::fromLatin1(sale.button);
        connect(a, &QAction::triggered, this, [this, button] {
            // The page is switched before the button is looked up; if the consumption page has no
            // content or no button by that name, the key only shows the page.
            setCurrentPage(Page::Consumption);
            if (PageContent* content = pageContent(Page::Consumption))
                if (auto* b = content->findChild<QAbstractButton*>(button))
                    b->click();
        });
    }
}

void TFrm_Main::buildToolBar() {
    struct Button {
        const char* name;
        const char* caption;
        std::function<void()> run;
    };
    // The targets and rights here match the menu entries with the same names, so a change to one
    // needs the same change to the other.
    const std::vector<Button> buttons = {
        {"Btn_NewMember", "新建会员",
         [this] {
             ui::guarded(this, [this] {
                 if (checkPermission(28))
                     runAction(Action::NewMember, QStringLiteral("新建会员"));
             });
         }},
        {"Btn_Hycharge", "会员充值", [this] { switchToPage(Page::Recharge, 3); }},
        {"Btn_HyXF", "会员消费", [this] { setCurrentPage(Page::Consumption); }},
        {"Btn_HyGL", "会员管理", [this] { switchToPage(Page::Members, 2); }},
        {"Btn_JFDH", "积分兑换", [this] { switchToPage(Page::Points, 4); }},
        {"Btn_SPGL", "商品管理", [this] { switchToPage(Page::Goods, 5); }},
        {"BtnHomePage", "系统首页", [this] { setCurrentPage(Page::Home); }},
        {"Btn_ReLogin", "重新登录", [this] { Btn_ReLoginClick(); }},
        {"Btn_SysLock", "系统锁定", [this] { Btn_SysLockClick(); }},
        {"Btn_Exit", "退出系统", [this] { close(); }},
    };
    // The toolbar gives its buttons its own icon size when it lays them out.
    ui->ToolBar->setIconSize(QSize(32, 32));
    for (const Button& b : buttons) {
        auto* btn = new QToolButton(ui->ToolBar);
        btn->setObjectName(QString::fromUtf8(b.name));
        btn->setText(QString::fromUtf8(b.caption));
        btn->setIcon(iconOf(btn->objectName()));
        btn->setIconSize(QSize(32, 32));
        btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        btn->setFixedSize(80, 70);
        btn->setAutoRaise(true);
        // connect keeps its own copy of b.run, so the slot stays valid after the buttons vector
        // goes out of scope.
        connect(btn, &QToolButton::clicked, this, b.run);
        ui->ToolBar->addWidget(btn);
    }
    // The keys that do the same from anywhere in the window.
    const std::pair<const char*, const char*> keys[] = {
        {"Btn_Hycharge", "会员充值（F5）"},
        {"Btn_HyXF", "会员消费：F2 消费方式一，F3 消费方式二，F4 消费方式三"},
        {"Btn_HyGL", "会员管理（F9 会员查询）"},
        {"Btn_JFDH", "积分兑换（F6）"}};
    // The result of findChild is used without a check, so each name here has to match a button
    // created in the loop above.
    for (const auto& [name, tip] : keys)
        ui->ToolBar->findChild<QToolButton*>(QString::fromLatin1(name))->setToolTip(QString::fromUtf8(tip));
    // The logged-in operator, kept on the toolbar out of sight.
    OP = new QLineEdit(ui->ToolBar);
    OP->setObjectName(QStringLiteral("OP"));
    Bm = new QLineEdit(ui->ToolBar);
    Bm->setObjectName(QStringLiteral("Bm"));
    // Hidden at once; only login writes their text.
    for (QLineEdit* hidden : {OP, Bm})
        hidden->hide();
}

// Two fixed-width labels: login fills the user label, and Timer1Timer fills the time label.
void TFrm_Main::buildStatusBar() {
    statusUser_ = new QLabel(this);
    statusUser_->setObjectName(QStringLiteral("StaBarUser"));
    statusUser_->setFixedWidth(180);
    statusUser_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusTime_ = new QLabel(this);
    statusTime_->setObjectName(QStringLiteral("StaBarTime"));
    statusTime_->setFixedWidth(300);
    statusTime_->setAlignment(Qt::AlignCenter);
    ui->StaBar->addWidget(statusUser_);
    ui->StaBar->addWidget(statusTime_);
}

void TFrm_Main::Timer1Timer() {
    statusTime_->setText(QStringLiteral(" 当前时间：") + formatDateTime(Clock::now()));
}

void TFrm_Main::applyHomeSettings() {
    // Read from the database on each call, so databaseReplaced can call this again to show the new
    // data's title and picture.
    const HomeSettings home = loadHomeSettings(dm_.db());
    setWindowTitle(home.title);
    ui->DwFlag->setVisible(home.showTitle);
    ui->DwFlag->setText(home.title);
    ui->DwFlag->setFont(storedFont(home, ui->DwFlag->font()));
    QPalette pal = ui->DwFlag->palette();
    pal.setColor(QPalette::WindowText, colorFromStored(home.fontColor));
    ui->DwFlag->setPalette(pal);
    // A file gone or no longer an image leaves the built-in picture, without a message.
    if (!home.picturePath.isEmpty() && QFileInfo::exists(home.picturePath))
        setHomePicture(home.picturePath);
    // Called last because the label's size depends on the font and text just set, and centreTitle
    // centres it by that size.
    centreTitle();
}

bool TFrm_Main::setHomePicture(const QString& path) {
    const QPixmap pm(path);
    // A path that loads no image returns false and keeps the picture already shown.
    if (pm.isNull())
        return false;
    ui->MainImg->setPixmap(pm);
    return true;
}

void TFrm_Main::showHomeTitle(bool shown) {
    ui->DwFlag->setVisible(shown);
    centreTitle();
}

bool TFrm_Main::homeTitleShown() const {
    // isHidden rather than isVisible, so the answer follows the setting even while the window
    // itself is not on screen.
    return !ui->DwFlag->isHidden();
}

void TFrm_Main::DwFlagDblClick() {
    ui::guarded(this, [this] {
        const HomeSettings home = loadHomeSettings(dm_.db());
        TitleFontDialog dlg(storedFont(home, ui->DwFlag->font()), colorFromStored(home.fontColor), this);
        // Taken before the dialog runs; after a cancel, these starting values are the ones applied
        // below.
        QFont font = dlg.selectedFont();
        QColor color = dlg.selectedColor();
        if (ui::execModal(dlg) == QDialog::Accepted) {
            font = dlg.selectedFont();
            color = dlg.selectedColor();
            // Only an accepted dialog writes to the database.
            saveTitleFont(dm_.db(), font, color);
        }
        // Applied in both cases, then recentred, because a new font changes the label's size.
        ui->DwFlag->setFont(font);
        QPalette pal = ui->DwFlag->palette();
        pal.setColor(QPalette::WindowText, color);
        ui->DwFlag->setPalette(pal);
        centreTitle();
    });
}

void TFrm_Main::databaseReplaced() {
    // Goes to the home page first, then reloads the title and picture from the replaced data.
    setCurrentPage(Page::Home);
    ui::guarded(this, [this] { applyHomeSettings(); });
}

void TFrm_Main::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // After the window is on screen, so that what the hook opens stands over it.
    QTimer::singleShot(0, this, &TFrm_Main::runOnShown);
}

void TFrm_Main::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Runs the hook again each time the window becomes active, for example when a modal dialog
    // closes, so the onShown hook can run many times in one session.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        runOnShown();
}

void TFrm_Main::runOnShown() {
    // isVisible keeps the activation path from running the hook before the window is on screen,
    // and loggedIn_ keeps it from running after a cancelled login.
    if (loggedIn_ && isVisible() && Subsystems::onShown())
        ui::guarded(this, [this] { Subsystems::onShown()(*session_, *this); });
}

void TFrm_Main::centreTitle() {
    ui->DwFlag->adjustSize();
    // x centres on the window's width and y on the picture's height: a 1000-wide window, a
    // 620-high picture and a 200 by 40 label give (400, 290).
    ui->DwFlag->move((width() - ui->DwFlag->width()) / 2, (ui->MainImg->height() - ui->DwFlag->height()) / 2);
}

void TFrm_Main::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    centreTitle();
}

bool TFrm_Main::eventFilter(QObject* watched, QEvent* event) {
    // A resize of the picture alone, such as one from its layout, also recentres the title.
    if (watched == ui->MainImg && event->type() == QEvent::Resize)
        centreTitle();
    if (watched == ui->DwFlag && event->type() == QEvent::MouseButtonDblClick) {
        DwFlagDblClick();
        // Returning true consumes the double-click, so the label does not receive it as well.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrm_Main::closeEvent(QCloseEvent* e) {
    // closingWithoutQuestion_ is set only by Btn_ReLoginClick, so a relogin closes without the
    // question while every other close asks first.
    if (closingWithoutQuestion_ || ui::ask(QStringLiteral("提醒"), QStringLiteral("确定要退出本系统吗？"))) {
        e->accept();
        ui::Lifecycle::quit();
    } else {
        e->ignore();
    }
}

void TFrm_Main::Btn_ReLoginClick() {
    if (!ui::ask(QStringLiteral("系统注销"), QStringLiteral("确定要重新登录本软件吗？")))
        return;
    // The new copy of the program is started before this one closes; when it cannot be started, an
    // error is shown and the window stays open.
    if (!ui::Lifecycle::startDetached(QCoreApplication::applicationFilePath())) {
        ui::message(ui::appTitle(), QStringLiteral("无法重新启动本软件。"), ui::Icon::Error);
        return;
    }
    // Set just before close(), so closeEvent accepts without asking.
    closingWithoutQuestion_ = true;
    close();
}

void TFrm_Main::Btn_SysLockClick() {
    // Runs the lock dialog modally over this window, with the logged-in operator's key and name.
    TFrmLock lock(dm_.db(), operatorKey(), op(), this);
    ui::execModal(lock);
}

void TFrm_Main::mniCalendarClick() {
    // Centres the window only when it is hidden, so a calendar the user has moved stays where it
    // is when chosen again.
    if (!Frm_Calendar->isVisible())
        ui::centreOnWindow(Frm_Calendar, this);
    Frm_Calendar->show();
    Frm_Calendar->raise();
}

QStringList calculatorPrograms() {
    // The desktops' own calculators, which speak the desktop's language; not xcalc (English only).
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk")};
}

QStringList editorPrograms() {
    return {QStringLiteral("gnome-text-editor"),
            QStringLiteral("gedit"),
            QStringLiteral("kwrite"),
            QStringLiteral("kate"),
            QStringLiteral("mousepad"),
            QStringLiteral("pluma"),
            QStringLiteral("xed"),
            QStringLiteral("featherpad"),
            QStringLiteral("leafpad")};
}

void TFrm_Main::mniCalcClick() {
    // A desktop calculator started by ui::startFirstFound comes first; the built-in window is used
    // only when none of the listed programs is started.
    if (ui::startFirstFound(calculatorPrograms()))
        return;
    // Created on first use and reused; closing it only hides it, because Qt deletes a widget on
    // close only when WA_DeleteOnClose is set.
    if (!Frm_Calculator) {
        Frm_Calculator = new TFrm_Calculator(this);
        // Centres it on the main window: a geometry centre of (600, 400) and a calculator rect
        // centred at (129, 179) put it at (471, 221).
        Frm_Calculator->move(geometry().center() - Frm_Calculator->rect().center());
    }
    Frm_Calculator->show();
    Frm_Calculator->raise();
    Frm_Calculator->activateWindow();
}

void TFrm_Main::mniNotepadClick() {
    // Same order as the calculator: an external editor first, and the built-in notepad only when
    // none is started.
    if (ui::startFirstFound(editorPrograms()))
        return;
    if (!Frm_Notepad) {
        Frm_Notepad = new TFrm_Notepad(this);
        Frm_Notepad->move(geometry().center() - Frm_Notepad->rect().center());
    }
    Frm_Notepad->show();
    Frm_Notepad->raise();
    Frm_Notepad->activateWindow();
}

} // namespace shell

#include "shell/TFrm_Main.h"

#include "core/Clock.h"
#include "core/HomeSettings.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "shell/Artwork.h"
#include "shell/TFrmLock.h"
#include "shell/TFrm_Calendar.h"
#include "shell/TFrmuserset.h"
#include "shell/TitleFontDialog.h"
#include "ui/ErrorBox.h"
#include "ui/FieldWidths.h"
#include "ui/Lifecycle.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Screen.h"
#include "ui_TFrm_Main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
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

const char* const kPageTitles[kPageCount] = {"系统首页",     "会员管理",     "商品管理",     "会员充值",
                                             "会员消费",     "积分兑换",     "消费记录查询", "充值记录查询",
                                             "积分兑换查询", "导购销售统计", "商品销售统计", "商品库存统计",
                                             "销售汇总"};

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
    setBusyWaitObserver(&showBusyWait);
    connect(session_.get(), &Session::refused, this, [](const QString& text) { ui::notice(text); });
    connect(session_.get(), &Session::dataReplaced, this, &TFrm_Main::databaseReplaced);
    buildStatusBar();
    buildToolBar();
    buildMenus();
    buildPages();
    ui::fitFieldsToText(ui->PgMain);

    loggedIn_ = false;
    login();
    // Pages are a stack, not tabs: no key switches them, only the menu and toolbar paths that
    // ask the page's right.
    ui->PgMain->setCurrentIndex(0);
    ui->MainImg->setPixmap(homePixmap(QSize(1000, 620)));
    ui->MainImg->installEventFilter(this);
    ui->DwFlag->installEventFilter(this);
    ui::guarded(this, [this] { applyHomeSettings(); });
    if (loggedIn_ && Subsystems::afterLogin())
        ui::guarded(this, [this] { Subsystems::afterLogin()(*session_, *this); });

    Frm_Calendar = new TFrm_Calendar(this);
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &TFrm_Main::Timer1Timer);
    Timer1->start(1000);
}

TFrm_Main::~TFrm_Main() = default;

void TFrm_Main::login() {
    TFrmLogin dlg(dm_.db(), this);
    dlg.load();
    // On the screen, not on this window, which is not shown yet.
    ui::centreOnScreen(&dlg);
    ui::execModal(dlg);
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

Page TFrm_Main::currentPage() const {
    return static_cast<Page>(ui->PgMain->currentIndex());
}

void TFrm_Main::setCurrentPage(Page page) {
    ui->PgMain->setCurrentIndex(static_cast<int>(page));
}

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
        if (const ActionHandler& handler = Subsystems::action(action))
            handler(*session_, *this);
        else
            showPlaceholderDialog(this, title);
    });
}

void TFrm_Main::buildPages() {
    for (int i = 0; i < kPageCount; ++i) {
        QWidget* page = ui->PgMain->widget(i);
        if (i == 0)
            continue;
        auto* layout = static_cast<QVBoxLayout*>(page->layout());
        if (const PageFactory& factory = Subsystems::page(static_cast<Page>(i))) {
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
    };
    auto page = [this](Page p, int id) { return [this, p, id] { switchToPage(p, id); }; };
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
            if (!e.caption) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf8(e.caption));
            a->setObjectName(QString::fromUtf8(e.name));
            if (e.run)
                connect(a, &QAction::triggered, this, e.run);
        }
        return menu;
    };

    addMenu("mniMember", "会员管理 ",
            {{"mniNewMember", "新建会员 ", action(Action::NewMember, 28, "新建会员")},
             {"mniHycharge", "会员充值", page(Page::Recharge, 3)},
             {"mniHyXF", "会员消费", [this] { setCurrentPage(Page::Consumption); }},
             {"mniHyGL", "会员管理", page(Page::Members, 2)},
             {"mniJFDH", "积分兑换", page(Page::Points, 4)}});
    addMenu("mniQuery", "统计查询 ",
            {{"mniXfJLcx", "消费记录查询  ", page(Page::SalesQuery, 7)},
             {"mniCzJLcx", "充值记录查询", page(Page::RechargeQuery, 8)},
             {"mniJFDhCx", "积分兑换查询", page(Page::PointsQuery, 9)},
             {"mniDgXsTj", "导购销售统计", page(Page::GuideStats, 12)},
             {"mniSpXsTj", "商品销售统计", page(Page::GoodsStats, 14)},
             {"mniKcTj", "商品库存统计", page(Page::StockStats, 15)},
             {"mniXshz", "销售汇总", page(Page::SalesSummary, 13)}});
    addMenu("mniSettings", "系统设置 ",
            {{"mniBaseInfo", "基本信息设置", action(Action::BusinessInfo, 16, "基本信息设置")},
             {"mniSPGL", "商品管理", page(Page::Goods, 5)},
             {"mniDgy", "导购员设置", action(Action::Guides, 17, "导购员设置")},
             {"mniUserSet", "操作员设置",
              [this] {
                  ui::guarded(this, [this] {
                      if (!checkPermission(1))
                          return;
                      TFrmuserset dlg(dm_.db(), operatorKey(), this);
                      if (dlg.load())
                          ui::execModal(dlg);
                  });
              }},
             {"mniBJTpSet", "首页背景图片设置", action(Action::HomePicture, 0, "首页背景图片设置")},
             {"mniBackup", "数据库备份/恢复/压缩", action(Action::Backup, 0, "数据库备份/恢复/压缩")},
             {nullptr, nullptr, {}},
             {"mniDataDel", "数据表初始化", action(Action::ClearTables, 6, "数据表初始化")}});
    addMenu("mniTools", "实用工具 ",
            {{"mniSRTx", "生日提醒 ", action(Action::BirthdayWindow, 21, "生日提醒")},
             {"mniEventTx", "事件提醒", action(Action::EventWindow, 22, "事件提醒")},
             {"mniCalendar", "万年历", [this] { mniCalendarClick(); }},
             {"mniCalc", "计算器", [this] { mniCalcClick(); }},
             {"mniNotepad", "记事本", [this] { mniNotepadClick(); }}});
    QMenu* help = addMenu("mniHelp", "帮助退出 ",
                          {{"mniSoftHelp", "软件帮助 ", {}},
                           {"mniAbout", "关于软件", {}},
                           {"mniSysLock", "系统锁定", [this] { Btn_SysLockClick(); }},
                           {nullptr, nullptr, {}},
                           {"mniReLogin", "重新登录", [this] { Btn_ReLoginClick(); }},
                           {"mniExit", "退出系统", [this] { close(); }}});
    // The help file is not shipped, so its entries stay hidden.
    help->findChild<QAction*>(QStringLiteral("mniSoftHelp"))->setVisible(false);
    help->findChild<QAction*>(QStringLiteral("mniAbout"))->setVisible(false);
}

void TFrm_Main::buildToolBar() {
    struct Button {
        const char* name;
        const char* caption;
        const char* glyph;
        QColor color;
        std::function<void()> run;
    };
    const std::vector<Button> buttons = {
        {"Btn_NewMember", "新建会员", "新", QColor(0x2e, 0x86, 0xc1),
         [this] {
             ui::guarded(this, [this] {
                 if (checkPermission(28))
                     runAction(Action::NewMember, QStringLiteral("新建会员"));
             });
         }},
        {"Btn_Hycharge", "会员充值", "充", QColor(0x27, 0xae, 0x60),
         [this] { switchToPage(Page::Recharge, 3); }},
        {"Btn_HyXF", "会员消费", "消", QColor(0xe6, 0x7e, 0x22),
         [this] { setCurrentPage(Page::Consumption); }},
        {"Btn_HyGL", "会员管理", "会", QColor(0x8e, 0x44, 0xad), [this] { switchToPage(Page::Members, 2); }},
        {"Btn_JFDH", "积分兑换", "积", QColor(0xd3, 0x54, 0x00), [this] { switchToPage(Page::Points, 4); }},
        {"Btn_SPGL", "商品管理", "商", QColor(0x16, 0xa0, 0x85), [this] { switchToPage(Page::Goods, 5); }},
        {"BtnHomePage", "系统首页", "首", QColor(0x34, 0x98, 0xdb), [this] { setCurrentPage(Page::Home); }},
        {"Btn_ReLogin", "重新登录", "登", QColor(0x7f, 0x8c, 0x8d), [this] { Btn_ReLoginClick(); }},
        {"Btn_SysLock", "系统锁定", "锁", QColor(0x2c, 0x3e, 0x50), [this] { Btn_SysLockClick(); }},
        {"Btn_Exit", "退出系统", "退", QColor(0xc0, 0x39, 0x2b), [this] { close(); }},
    };
    for (const Button& b : buttons) {
        auto* btn = new QToolButton(ui->ToolBar);
        btn->setObjectName(QString::fromUtf8(b.name));
        btn->setText(QString::fromUtf8(b.caption));
        btn->setIcon(toolIcon(QString::fromUtf8(b.glyph), b.color));
        btn->setIconSize(QSize(40, 40));
        btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        btn->setFixedSize(80, 70);
        btn->setAutoRaise(true);
        connect(btn, &QToolButton::clicked, this, b.run);
        ui->ToolBar->addWidget(btn);
    }
    // The logged-in operator, kept on the toolbar out of sight.
    OP = new QLineEdit(ui->ToolBar);
    OP->setObjectName(QStringLiteral("OP"));
    Bm = new QLineEdit(ui->ToolBar);
    Bm->setObjectName(QStringLiteral("Bm"));
    for (QLineEdit* hidden : {OP, Bm})
        hidden->hide();
}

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
    centreTitle();
}

bool TFrm_Main::setHomePicture(const QString& path) {
    const QPixmap pm(path);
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
    return !ui->DwFlag->isHidden();
}

void TFrm_Main::DwFlagDblClick() {
    ui::guarded(this, [this] {
        const HomeSettings home = loadHomeSettings(dm_.db());
        TitleFontDialog dlg(storedFont(home, ui->DwFlag->font()), colorFromStored(home.fontColor), this);
        QFont font = dlg.selectedFont();
        QColor color = dlg.selectedColor();
        if (ui::execModal(dlg) == QDialog::Accepted) {
            font = dlg.selectedFont();
            color = dlg.selectedColor();
            saveTitleFont(dm_.db(), font, color);
        }
        ui->DwFlag->setFont(font);
        QPalette pal = ui->DwFlag->palette();
        pal.setColor(QPalette::WindowText, color);
        ui->DwFlag->setPalette(pal);
        centreTitle();
    });
}

void TFrm_Main::databaseReplaced() {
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
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        runOnShown();
}

void TFrm_Main::runOnShown() {
    if (loggedIn_ && isVisible() && Subsystems::onShown())
        ui::guarded(this, [this] { Subsystems::onShown()(*session_, *this); });
}

void TFrm_Main::centreTitle() {
    ui->DwFlag->adjustSize();
    ui->DwFlag->move((width() - ui->DwFlag->width()) / 2, (ui->MainImg->height() - ui->DwFlag->height()) / 2);
}

void TFrm_Main::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    centreTitle();
}

bool TFrm_Main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->MainImg && event->type() == QEvent::Resize)
        centreTitle();
    if (watched == ui->DwFlag && event->type() == QEvent::MouseButtonDblClick) {
        DwFlagDblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrm_Main::closeEvent(QCloseEvent* e) {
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
    if (!ui::Lifecycle::startDetached(QCoreApplication::applicationFilePath())) {
        ui::message(ui::appTitle(), QStringLiteral("无法重新启动本软件。"), ui::Icon::Error);
        return;
    }
    closingWithoutQuestion_ = true;
    close();
}

void TFrm_Main::Btn_SysLockClick() {
    TFrmLock lock(dm_.db(), operatorKey(), op(), this);
    ui::execModal(lock);
}

void TFrm_Main::mniCalendarClick() {
    if (!Frm_Calendar->isVisible())
        ui::centreOnWindow(Frm_Calendar, this);
    Frm_Calendar->show();
    Frm_Calendar->raise();
}

void TFrm_Main::mniCalcClick() {
    if (!ui::startFirstFound({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                              QStringLiteral("galculator"), QStringLiteral("mate-calc"),
                              QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")}))
        ui::notice(QStringLiteral("没有找到计算器程序，请先安装一个计算器（如 gnome-calculator）。"));
}

void TFrm_Main::mniNotepadClick() {
    if (!ui::startFirstFound({QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),
                              QStringLiteral("kwrite"), QStringLiteral("kate"), QStringLiteral("mousepad"),
                              QStringLiteral("pluma"), QStringLiteral("xed"), QStringLiteral("featherpad"),
                              QStringLiteral("leafpad")}))
        ui::notice(QStringLiteral("没有找到记事本程序，请先安装一个文本编辑器（如 gedit）。"));
}

} // namespace shell

/*
 * Tests the main window's home page: the start-up picture read from Sys_Info, the title switch and
 * the saved picture in the home-page settings dialog, and the title font chosen by double-clicking
 * the title. Each test builds a Shop, which owns the fixture and the logged-in main window;
 * start() must run before anything reads main. Dialog steps are queued on the fixture's modal hook
 * before the action that opens the dialog, and the hook is then checked as finished. Picture files
 * are written into the fixture's application folder.
 */
#include "core/HomeSettings.h"
#include "settings/Install.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "shell/TitleFontDialog.h"
#include "support/Fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace test;

namespace {

struct Shop {
    Fixture f;
    std::unique_ptr<shell::TFrm_Main> main;
    Shop() { settings::install(); }
    // The main window is destroyed before the registered subsystems are cleared, so it never
    // outlives them.
    ~Shop() {
        main.reset();
        shell::Subsystems::clear();
    }
    // Can run more than once; each call replaces the window, as a fresh start does, and drops any
    // earlier message boxes.
    void start() {
        main = f.loginAs("系统管理员", "888");
        f.messages().clear();
    }
    // Writes a solid picture of exactly this size; QImage::save picks the format from the
    // extension. The size is what later identifies the picture on screen.
    QString picture(const QString& name, const QSize& size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = f.appDir() + "/" + name;
        image.save(path);
        return path;
    }
    // A file whose name says picture but whose bytes are plain text, so only reading it can reveal
    // it as no picture.
    QString notAPicture() {
        const QString path = f.appDir() + "/broken.jpg";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
        return path;
    }
    void store(const QString& sql) { core::Query(f.db(), sql).exec(); }
    QSize homePicture() { return child<QLabel>(main.get(), "MainImg")->pixmap().size(); }
    QLabel* title() { return child<QLabel>(main.get(), "DwFlag"); }
    // Queues steps for the next dialog, opens it through the menu action, and fails unless the
    // fixture reports the queued steps done.
    void withDialog(const std::function<void(QDialog&)>& steps) {
        f.modals().then(steps);
        main->findChild<QAction*>("mniBJTpSet")->trigger();
        QVERIFY(f.modals().finished());
    }
};

// The path is captured by value, so the step stays valid after the caller's string is gone.
std::function<void(QDialog&)> chooseFile(const QString& path) {
    return [path](QDialog& dlg) {
        static_cast<QFileDialog&>(dlg).selectFile(path);
        dlg.accept();
    };
}

} // namespace

class TestHomePage : public QObject {
    Q_OBJECT
private slots:
    void startUpPicture_data();
    void startUpPicture();
    void titleSwitchActsAtOnce();
    void savePicture();
    void titleFont();
};

void TestHomePage::startUpPicture_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("used");
    QTest::newRow("a bitmap") << "bitmap" << true;
    QTest::newRow("a deleted file") << "deleted" << false;
    QTest::newRow("a file that is no picture") << "broken" << false;
}

// The path is stored in Sys_Info before start(), so the window reads it while it builds. 123x45 is
// odd enough that only the stored picture can match it.
void TestHomePage::startUpPicture() {
    QFETCH(QString, file);
    QFETCH(bool, used);
    Shop shop;
    QString path = shop.picture("home.bmp", QSize(123, 45));
    if (file == "deleted")
        QFile::remove(path);
    if (file == "broken")
        path = shop.notAPicture();
    core::Query(shop.f.db(), "update Sys_Info set PicPath=:p").bind(":p", path).exec();
    shop.start();
    QCOMPARE(shop.homePicture() == QSize(123, 45), used);
    // With an unusable file, some other picture is still shown rather than none, and no message
    // box is raised at start.
    QVERIFY(!shop.homePicture().isEmpty());
    QVERIFY(shop.f.messages().texts().isEmpty());
}

void TestHomePage::titleSwitchActsAtOnce() {
    Shop shop;
    // The title is stored as hidden, so the checkbox and the window both start unchecked.
    shop.store("update Sys_Info set Show_Flag=0, 用户名称='小店'");
    shop.start();
    QVERIFY(!shop.main->homeTitleShown());
    shop.withDialog([&](QDialog& dlg) {
        QVERIFY(!child<QCheckBox>(&dlg, "Cb1")->isChecked());
        QCOMPARE(child<QLabel>(&dlg, "Flag")->text(), QString("小店"));
        child<QCheckBox>(&dlg, "Cb1")->click();
        // The window changes while the dialog is still open, before any save.
        QVERIFY(shop.main->homeTitleShown());
        child<QPushButton>(&dlg, "BtnExit")->click();
    });
    // Shown until the next start, stored only by a save.
    QVERIFY(shop.main->homeTitleShown());
    QCOMPARE(core::loadHomeSettings(shop.f.db()).showTitle, false);
}

void TestHomePage::savePicture() {
    Shop shop;
    shop.start();
    const QString picture = shop.picture("new.jpg", QSize(64, 32));
    const QString broken = shop.notAPicture();
    shop.withDialog([&](QDialog& dlg) {
        // No picture chosen yet: this first OK only raises the request to choose one.
        child<QPushButton>(&dlg, "BtnOK")->click();
        // Not a picture: refused on save, nothing stored.
        shop.f.modals().then(chooseFile(broken));
        child<QPushButton>(&dlg, "OpenPicD")->click();
        QCOMPARE(child<QLineEdit>(&dlg, "Picpath")->text(), broken);
        child<QPushButton>(&dlg, "BtnOK")->click();
        QCOMPARE(core::loadHomeSettings(shop.f.db()).picturePath, QString());

        shop.f.modals().then(chooseFile(picture));
        child<QPushButton>(&dlg, "OpenPicD")->click();
        QVERIFY(!child<QLabel>(&dlg, "img1")->pixmap().isNull());
        child<QCheckBox>(&dlg, "Cb1")->click();
        child<QPushButton>(&dlg, "BtnOK")->click();
        dlg.reject();
    });
    // In order: the request to choose, the preview's read error, the refusal on save, and the
    // success box.
    const QStringList texts = shop.f.messages().texts();
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts.at(0), QString("请选择背景图片，再进行保存操作 ！"));
    QVERIFY(texts.at(1).startsWith("无法读取图片文件：")); // the preview's error box
    QCOMPARE(texts.at(2), QString("文件“%1”不是可以读取的图片，请重新选择背景图片。").arg(broken));
    QCOMPARE(texts.at(3), QString("背景图片设置成功"));
    QCOMPARE(shop.f.messages().shown().at(3).icon, ui::Icon::None);
    const core::HomeSettings stored = core::loadHomeSettings(shop.f.db());
    QCOMPARE(stored.picturePath, picture);
    QCOMPARE(stored.showTitle, false);
    QCOMPARE(shop.homePicture(), QSize(64, 32));
}

void TestHomePage::titleFont() {
    Shop shop;
    shop.start();
    // A face that has a bold italic style (fonts-dejavu-core).
    QFont chosen("DejaVu Serif");
    chosen.setPointSize(40);
    chosen.setBold(true);
    chosen.setItalic(true);
    shop.f.modals().then([&](QDialog& dlg) {
        // Presets the dialog's choice so that accepting it stores exactly this font and colour.
        static_cast<shell::TitleFontDialog&>(dlg).setSelection(chosen, QColor(10, 20, 30));
        dlg.accept();
    });
    QTest::mouseDClick(shop.title(), Qt::LeftButton);
    QVERIFY(shop.f.modals().finished());
    const core::HomeSettings stored = core::loadHomeSettings(shop.f.db());
    // The bold italic choice must be stored as style 4.
    QCOMPARE(stored.fontStyle, 4);
    // The colour is stored with red in the low byte: red 10 = 0x0A, green 20 = 0x14, blue 30 =
    // 0x1E gives 0x1E140A.
    QCOMPARE(stored.fontColor, 0x1E140All);
    QCOMPARE(stored.fontSize, 40);
    QCOMPARE(stored.fontName, chosen.family());
    QVERIFY(shop.title()->font().bold() && shop.title()->font().italic());

    // Cancelled: the title shows the stored font, and nothing changes.
    shop.f.modals().then([&](QDialog& dlg) {
        QFont plain = chosen;
        plain.setBold(false);
        static_cast<shell::TitleFontDialog&>(dlg).setSelection(plain, Qt::red);
        dlg.reject();
    });
    QTest::mouseDClick(shop.title(), Qt::LeftButton);
    QCOMPARE(core::loadHomeSettings(shop.f.db()).fontStyle, 4);
    QVERIFY(shop.title()->font().bold());

    // The next start shows the stored font and colour.
    shop.start();
    QVERIFY(shop.title()->font().bold() && shop.title()->font().italic());
    QCOMPARE(shop.title()->font().pointSize(), 40);
    QCOMPARE(shop.title()->palette().color(QPalette::WindowText), QColor(10, 20, 30));
}

QTEST_MAIN(TestHomePage)
#include "tst_homepage.moc"

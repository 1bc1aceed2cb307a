#include "consumption/SaleFixture.h"
#include "core/DatabaseFiles.h"
#include "core/Settings.h"
#include "settings/FolderPicker.h"
#include "settings/Install.h"
#include "support/BadFiles.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace test;

namespace {

// No file of this process may grow past bytes while it lives: what a full disk does to a write
// (the write fails with EFBIG instead of the process being stopped).
struct FileSizeLimit {
    rlimit previous{};
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limit{bytes, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous); }
};

// The shop at the counter, with the maintenance dialogs.
struct Shop : SaleFixture {
    Shop() {
        settings::install();
        QDir(f.appDir()).mkpath("databack");
        test::addMember(f.db(), {{"会员卡号", "0013"}, {"姓名", "李四"}, {"余额", 200}, {"积分", 100}});
        logIn();
        f.messages().clear();
        checkpoint();
    }
    QString databack() const { return f.appDir() + "/databack"; }
    // The log folded into the file, so that the next write starts it again from nothing.
    void checkpoint() { core::Query(f.db(), "PRAGMA wal_checkpoint(TRUNCATE)").open(); }
    void maintenance(const std::function<void(QDialog&)>& steps) {
        f.modals().then(steps);
        main->findChild<QAction*>("mniBackup")->trigger();
        QVERIFY(f.modals().finished());
    }
    // The database as sound as before: the whole file reads back, and the member's account and
    // the sales are as they were.
    void verifyUnchanged() {
        f.dm().wholeFileCheck()(nullptr);
        QCOMPARE(member("0013").value(0, "余额").toDouble(), 200.0);
        QCOMPARE(member("0013").value(0, "积分").toDouble(), 100.0);
        QCOMPARE(sales().rowCount(), 0);
    }
};

void press(QWidget& dlg, const char* name) {
    child<QAbstractButton>(&dlg, name)->click();
}

} // namespace

class TestDiskFull : public QObject {
    Q_OBJECT
private slots:
    void sale();
    void saleWhileAnotherProgramWrites();
    void backup();
    void restore();
    void compaction();
};

void TestDiskFull::sale() {
    SKIP_ON_SERVER("this process's writes into the file meet a full disk");
    Shop shop;
    shop.open("BtnXFfs1", [&](QDialog& dlg) {
        find(dlg, "0013");
        QTest::keyClicks(field(dlg, "YSje"), "100");
        shop.f.messages().answer(ui::Answer::Yes);
        {
            FileSizeLimit full(2048);
            pay(dlg);
        }
        dlg.accept();
    });
    const ui::MessageBox& box = shop.f.messages().shown().last();
    QCOMPARE(box.icon, ui::Icon::Error);
    QVERIFY2(box.text.startsWith("无法写入数据库文件（磁盘已满或不能写入），本次操作没有保存。"),
             qPrintable(box.text));
    shop.verifyUnchanged();
    QVERIFY(receiptPdfs().isEmpty());
}

// Another program (another till on the same file) holds the write lock: the sale waits under the
// wait cursor, then says the data is in use elsewhere and that nothing was saved, and stays on
// screen to be paid again.
void TestDiskFull::saleWhileAnotherProgramWrites() {
    SKIP_ON_SERVER("another program holds the file's write lock");
    Shop shop;
    core::Database other;
    other.open(shop.f.dm().db().path(), Fixture::kKey);
    shop.open("BtnXFfs1", [&](QDialog& dlg) {
        find(dlg, "0013");
        QTest::keyClicks(field(dlg, "YSje"), "100");
        shop.f.messages().answer(ui::Answer::Yes);
        other.execScript("BEGIN IMMEDIATE");
        pay(dlg);
        QVERIFY(!QGuiApplication::overrideCursor()); // gone before the box
        other.execScript("ROLLBACK");
        QCOMPARE(field(dlg, "YSje")->text(), QString("100"));
        dlg.reject();
    });
    const ui::MessageBox& box = shop.f.messages().shown().last();
    QCOMPARE(box.icon, ui::Icon::Error);
    QVERIFY2(box.text.startsWith("数据正在被另一个程序（或另一台收银机）使用，本次操作没有保存。"),
             qPrintable(box.text));
    shop.verifyUnchanged();
}

void TestDiskFull::backup() {
    SKIP_ON_SERVER("the file's copy meets a full disk");
    Shop shop;
    shop.maintenance([&](QDialog& dlg) {
        shop.f.modals().then([&](QDialog& picker) {
            static_cast<settings::FolderPicker&>(picker).selectFolder(shop.databack());
            picker.accept();
        });
        press(dlg, "BtnOpen");
        FileSizeLimit full(8192);
        press(dlg, "BtnBackUp");
    });
    QVERIFY2(shop.f.messages().lastText().startsWith("数据库备份失败，没有生成备份文件。\n"),
             qPrintable(shop.f.messages().lastText()));
    QCOMPARE(QDir(shop.databack()).entryList(QDir::Files), QStringList());
    shop.verifyUnchanged();
}

void TestDiskFull::restore() {
    SKIP_ON_SERVER("the restored file's copy meets a full disk");
    Shop shop;
    const QString backup = shop.databack() + "/good.bak";
    core::backupDatabase(shop.f.dm(), backup);
    shop.checkpoint();
    const QByteArray before = sha256(shop.f.dm().path());
    shop.maintenance([&](QDialog& dlg) {
        shop.f.modals().then([&](QDialog& files) {
            static_cast<QFileDialog&>(files).selectFile(backup);
            files.accept();
        });
        press(dlg, "BtnOpen2");
        FileSizeLimit full(8192);
        shop.f.messages().answer(ui::Answer::Yes);
        press(dlg, "BtnRestore");
    });
    QVERIFY2(shop.f.messages().lastText().startsWith("数据库恢复失败，原来的数据库没有改动。\n"),
             qPrintable(shop.f.messages().lastText()));
    shop.checkpoint();
    QCOMPARE(sha256(shop.f.dm().path()), before);
    QCOMPARE(QDir(shop.f.appDir() + "/database").entryList({"*.restore"}, QDir::Files), QStringList());
    shop.verifyUnchanged();
}

void TestDiskFull::compaction() {
    SKIP_ON_SERVER("the file's rewrite meets a full disk");
    Shop shop;
    {
        core::Transaction t(shop.f.db());
        for (int i = 0; i < 500; ++i)
            test::addMember(shop.f.db(), {{"会员卡号", QString("X%1").arg(i)}, {"地址", QString(300, 'x')}});
        t.commit();
    }
    core::Query(shop.f.db(), "delete from Member where 会员卡号 like 'X%'").exec();
    shop.checkpoint();
    const QByteArray before = sha256(shop.f.dm().path());
    shop.maintenance([&](QDialog& dlg) {
        {
            FileSizeLimit full(4096);
            press(dlg, "Btn_comp");
        }
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>(&dlg, "L3")->text() == " 数据库压缩失败！", 8000);
    });
    QVERIFY2(shop.f.messages().lastText().startsWith(" 数据库压缩失败！\n"),
             qPrintable(shop.f.messages().lastText()));
    shop.checkpoint();
    QCOMPARE(sha256(shop.f.dm().path()), before);
    shop.verifyUnchanged();
}

QTEST_MAIN(TestDiskFull)
#include "tst_diskfull.moc"

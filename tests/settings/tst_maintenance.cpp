#include "core/DatabaseFiles.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "settings/FolderPicker.h"
#include "settings/Install.h"
#include "settings/TFrmdatabak.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/BadFiles.h"
#include "support/Fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace test;

namespace {

// A logged-in main window with the maintenance dialogs plugged in, on a fixed day.
struct Shop {
    Fixture f;
    FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    std::unique_ptr<shell::TFrm_Main> main;
    Shop() {
        settings::install();
        QDir(f.appDir()).mkpath("databack/month");
        main = f.loginAs("系统管理员", "888");
        f.messages().clear();
    }
    ~Shop() {
        main.reset();
        core::setRenameForTests(nullptr);
        shell::Subsystems::clear();
    }
    QString databack() const { return f.appDir() + "/databack"; }
    void addMember(const QString& card) {
        test::addMember(f.db(), {{"会员卡号", card}, {"姓名", "会员" + card}});
    }
    QStringList cards() {
        QStringList cards;
        core::Query(f.db(), "select 会员卡号 from Member order by 会员卡号")
            .forEachRow([&](const QVector<QVariant>& r) { cards << r.at(0).toString(); });
        return cards;
    }
    // Opens the maintenance dialog and runs steps on it while it is open.
    void withDialog(const std::function<void(QDialog&)>& steps) {
        f.modals().then(steps);
        main->findChild<QAction*>("mniBackup")->trigger();
        QVERIFY(f.modals().finished());
    }
};

void press(QWidget& dlg, const char* name) {
    child<QAbstractButton>(&dlg, name)->click();
}

// The folder picker's step: chooses folder (below its root).
std::function<void(QDialog&)> chooseFolder(const QString& folder, QString* root = nullptr) {
    return [folder, root](QDialog& dlg) {
        auto& picker = static_cast<settings::FolderPicker&>(dlg);
        if (root)
            *root = picker.rootFolder();
        QVERIFY(picker.selectFolder(folder));
        dlg.accept();
    };
}

// The file dialog's step: chooses path.
std::function<void(QDialog&)> chooseFile(const QString& path) {
    return [path](QDialog& dlg) {
        auto& files = static_cast<QFileDialog&>(dlg);
        files.selectFile(path);
        dlg.accept();
    };
}

// Copies the database into a backup, the way the dialog does it.
void backUpTo(Shop& shop, QDialog& dlg, const QString& folder) {
    shop.f.modals().then(chooseFolder(folder));
    press(dlg, "BtnOpen");
    press(dlg, "BtnBackUp");
}

void restoreFrom(Shop& shop, QDialog& dlg, const QString& file) {
    shop.f.modals().then(chooseFile(file));
    press(dlg, "BtnOpen2");
    if (child<QPushButton>(&dlg, "BtnRestore")->isEnabled())
        press(dlg, "BtnRestore");
}

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void copiesInReadsOf4097Bytes();
    void backupIsACheckedCompleteCopy();
    void secondBackupOfTheDay();
    void backupFailureLeavesNoBackup();
    void restoreBringsTheDataBack();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void restoreInterruptedKeepsTheDatabase();
    void compactionKeepsEveryRow();
    void nothingReplacedWhileAnotherProgramHasTheFile();
    void operationsNeedTheirPermissions();
};

void TestMaintenance::copiesInReadsOf4097Bytes() {
    QTemporaryDir dir;
    QFile source(dir.filePath("source"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    QByteArray bytes(10000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    source.write(bytes);
    source.close();
    QList<qint64> reads;
    qint64 last = 0;
    core::copyFileWithProgress(source.fileName(), dir.filePath("target"), [&](qint64 done, qint64 total) {
        QCOMPARE(total, qint64(10000));
        reads << done - last;
        last = done;
    });
    QCOMPARE(reads, (QList<qint64>{4097, 4097, 1806}));
    QCOMPARE(sha256(dir.filePath("target")), sha256(source.fileName()));
    QCOMPARE(QFile::permissions(dir.filePath("target")) & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    // An existing file is never overwritten by a copy.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             core::copyFileWithProgress(source.fileName(), dir.filePath("target")));
}

void TestMaintenance::backupIsACheckedCompleteCopy() {
    Shop shop;
    // Committed just now, so still in the write-ahead log beside the file.
    shop.addMember("A1");
    QVERIFY(core::fileSize(shop.f.dm().path() + "-wal") > 0);
    shop.withDialog([&](QDialog& dlg) {
        QVERIFY(child<QLabel>(&dlg, "L1")->text().startsWith("压缩前文件大小："));
        QVERIFY(!child<QPushButton>(&dlg, "BtnBackUp")->isEnabled());
        QString root;
        shop.f.modals().then(chooseFolder(shop.databack() + "/month", &root));
        press(dlg, "BtnOpen");
        // Only the backup folder's tree is offered.
        QCOMPARE(root, shop.databack());
        QCOMPARE(child<QLineEdit>(&dlg, "SelePath1")->text(), shop.databack() + "/month");
        QVERIFY(child<QPushButton>(&dlg, "BtnBackUp")->isEnabled());
        press(dlg, "BtnBackUp");
        auto* bar = child<QProgressBar>(&dlg, "PBar1");
        QCOMPARE(bar->maximum(), int(core::fileSize(shop.f.dm().path())));
        QCOMPARE(bar->value(), bar->maximum());
        dlg.reject();
    });
    QCOMPARE(shop.f.messages().texts(), QStringList{"数据库备份成功！"});
    QCOMPARE(shop.f.messages().shown().first().icon, ui::Icon::Information);
    const QString backup = shop.databack() + "/month/2026-12-13.bak";
    QCOMPARE(QDir(shop.databack() + "/month").entryList(QDir::Files), QStringList{"2026-12-13.bak"});
    shop.f.dm().checkCopy(backup);
    core::Database copy;
    copy.open(backup, Fixture::kKey, core::Database::Mode::ReadOnlyCopy);
    QCOMPARE(core::Query(copy, "select count(*) from Member where 会员卡号='A1'").open().value(0, 0).toInt(),
             1);
    // The connection is open again and writes.
    shop.addMember("A2");
    QCOMPARE(shop.cards(), (QStringList{"A1", "A2"}));
}

void TestMaintenance::secondBackupOfTheDay() {
    Shop shop;
    const QString backup = shop.databack() + "/2026-12-13.bak";
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    const QByteArray first = sha256(backup);
    shop.addMember("B1");
    shop.f.messages().clear();
    shop.f.messages().answer(ui::Answer::Cancel);
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    QCOMPARE(shop.f.messages().texts(), QStringList{"当天的数据备份已存在，是否覆盖？"});
    QCOMPARE(shop.f.messages().shown().first().buttons, ui::Buttons::OkCancel);
    QCOMPARE(shop.f.messages().shown().first().icon, ui::Icon::None);
    QCOMPARE(sha256(backup), first);
    shop.addMember("B2");

    shop.f.messages().clear();
    shop.f.messages().answer(ui::Answer::Ok);
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    QCOMPARE(shop.f.messages().texts(),
             (QStringList{"当天的数据备份已存在，是否覆盖？", "数据库备份成功！"}));
    core::Database copy;
    copy.open(backup, Fixture::kKey, core::Database::Mode::ReadOnlyCopy);
    QCOMPARE(core::Query(copy, "select count(*) from Member").open().value(0, 0).toInt(), 2);

    // Another folder, the same day: no question.
    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack() + "/month"); });
    QCOMPARE(shop.f.messages().texts(), QStringList{"数据库备份成功！"});
    QVERIFY(QFile::exists(shop.databack() + "/month/2026-12-13.bak"));
    QCOMPARE(QDir(shop.databack()).entryList({"*.part"}, QDir::Files), QStringList());
}

void TestMaintenance::backupFailureLeavesNoBackup() {
    Shop shop;
    // The copy cannot take its final name: a folder holds it.
    const QString backup = shop.databack() + "/2026-12-13.bak";
    QDir().mkpath(backup + "/inside");
    shop.f.messages().answer(ui::Answer::Ok);
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    QCOMPARE(shop.f.messages().shown().last().icon, ui::Icon::Error);
    QVERIFY(shop.f.messages().lastText().startsWith("数据库备份失败，没有生成备份文件。"));
    QCOMPARE(QDir(shop.databack()).entryList(QDir::Files), QStringList());
    shop.addMember("C1");
    QCOMPARE(shop.cards(), QStringList{"C1"});
}

void TestMaintenance::restoreBringsTheDataBack() {
    Shop shop;
    shop.addMember("D1");
    const QString backup = shop.databack() + "/2026-12-13.bak";
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    shop.addMember("D2");
    core::Query(shop.f.db(), "update Member set 余额=99 where 会员卡号='D1'").exec();
    shop.main->setCurrentPage(shell::Page::Members);
    QSignalSpy replaced(&shop.main->session(), &core::Session::dataReplaced);
    const QByteArray backupBefore = sha256(backup);

    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) {
        QVERIFY(!child<QPushButton>(&dlg, "BtnRestore")->isEnabled());
        restoreFrom(shop, dlg, backup);
        auto* bar = child<QProgressBar>(&dlg, "PBar1");
        QCOMPARE(bar->value(), bar->maximum());
    });
    QCOMPARE(shop.f.messages().texts(), QStringList{"数据库恢复成功！"});
    // The live connection was reopened on the restored file.
    QCOMPARE(shop.cards(), QStringList{"D1"});
    QCOMPARE(core::Query(shop.f.db(), "select 余额 from Member").open().value(0, 0).toDouble(), 0.0);
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(shop.main->currentPage(), shell::Page::Home);
    QCOMPARE(sha256(backup), backupBefore);
    // The replaced database is kept beside it.
    core::Database safety;
    safety.open(core::safetyCopyPath(shop.f.dm().path()), Fixture::kKey, core::Database::Mode::ReadOnlyCopy);
    QCOMPARE(core::Query(safety, "select count(*) from Member").open().value(0, 0).toInt(), 2);
    QCOMPARE(QDir(shop.f.appDir() + "/database").entryList({"*.restore"}, QDir::Files), QStringList());
    shop.addMember("D3");
    QCOMPARE(shop.cards(), (QStringList{"D1", "D3"}));
}

void TestMaintenance::restoreRefusesBadFiles_data() {
    QTest::addColumn<QString>("kind");
    for (const QString& kind : badFileKinds())
        QTest::newRow(kind.toUtf8()) << kind;
}

void TestMaintenance::restoreRefusesBadFiles() {
    QFETCH(QString, kind);
    Shop shop;
    shop.addMember("E1");
    const QString candidate = shop.databack() + "/candidate.bak";
    makeBadFile(kind, candidate);
    const QByteArray candidateBefore = sha256(candidate);
    const QStringList filesBefore =
        QDir(shop.databack()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // Checkpointed, so that the file alone holds the database to compare.
    core::Query(shop.f.db(), "PRAGMA wal_checkpoint(TRUNCATE)").open();
    const QByteArray liveBefore = sha256(shop.f.dm().path());

    shop.withDialog([&](QDialog& dlg) {
        // A good backup first: a bad choice afterwards disables the restore again.
        backUpTo(shop, dlg, shop.databack() + "/month");
        shop.f.modals().then(chooseFile(shop.databack() + "/month/2026-12-13.bak"));
        press(dlg, "BtnOpen2");
        QVERIFY(child<QPushButton>(&dlg, "BtnRestore")->isEnabled());
        shop.f.messages().clear();
        if (kind == "missing" || kind == "directory") {
            // The file dialog cannot return these; the chosen name is typed in its place.
            child<QLineEdit>(&dlg, "SelePath2")->setText(candidate);
            shop.f.modals().then([](QDialog& files) { files.reject(); });
        } else {
            shop.f.modals().then(chooseFile(candidate));
        }
        press(dlg, "BtnOpen2");
        QVERIFY(!child<QPushButton>(&dlg, "BtnRestore")->isEnabled());
    });
    QCOMPARE(shop.f.messages().shown().size(), 1);
    QCOMPARE(shop.f.messages().shown().first().icon, ui::Icon::Error);
    QVERIFY2(shop.f.messages().lastText().startsWith("所选文件不是本系统的数据库文件"),
             qPrintable(shop.f.messages().lastText()));
    QVERIFY2(shop.f.messages().lastText().contains(badFileReason(kind)),
             qPrintable(shop.f.messages().lastText()));
    // The same refusal when asked directly, and nothing written anywhere.
    QVERIFY_THROWS_EXCEPTION(std::exception, core::restoreDatabase(shop.f.dm(), candidate));
    QCOMPARE(sha256(candidate), candidateBefore);
    QCOMPARE(QDir(shop.databack()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), filesBefore);
    core::Query(shop.f.db(), "PRAGMA wal_checkpoint(TRUNCATE)").open();
    QCOMPARE(sha256(shop.f.dm().path()), liveBefore);
    QCOMPARE(shop.cards(), QStringList{"E1"});
}

void TestMaintenance::restoreInterruptedKeepsTheDatabase() {
    Shop shop;
    shop.addMember("F1");
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    shop.addMember("F2");
    core::setRenameForTests([](const QString&, const QString&) {
        errno = ENOSPC;
        return false;
    });
    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) { restoreFrom(shop, dlg, shop.databack() + "/2026-12-13.bak"); });
    QCOMPARE(shop.f.messages().shown().size(), 1);
    QVERIFY(shop.f.messages().lastText().startsWith("数据库恢复失败，原来的数据库没有改动。"));
    QCOMPARE(shop.cards(), (QStringList{"F1", "F2"}));
    shop.addMember("F3");
    QCOMPARE(shop.cards(), (QStringList{"F1", "F2", "F3"}));
    QCOMPARE(QDir(shop.f.appDir() + "/database").entryList({"*.restore"}, QDir::Files), QStringList());
}

// Till A must not restore, compact or clear under till B, which has the same file open and idle:
// B would go on writing into the file A moved aside.
void TestMaintenance::nothingReplacedWhileAnotherProgramHasTheFile() {
    Shop shop;
    shop.addMember("F1");
    const QString backup = shop.databack() + "/2026-12-13.bak";
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    shop.addMember("F2");
    {
        core::TDM tillB(shop.f.dm().path(), Fixture::kKey);
        shop.f.messages().clear();
        shop.withDialog([&](QDialog& dlg) { restoreFrom(shop, dlg, backup); });
        QCOMPARE(shop.f.messages().shown().size(), 1);
        QVERIFY2(shop.f.messages().lastText().contains(core::TDM::inUseElsewhereText()),
                 qPrintable(shop.f.messages().lastText()));
        QVERIFY_THROWS_EXCEPTION(core::DbError, core::compactDatabase(shop.f.dm()));
        // Both tills still work on the one file.
        test::addMember(tillB.db(), {{"会员卡号", "F3"}});
        QCOMPARE(shop.cards(), (QStringList{"F1", "F2", "F3"}));
        QVERIFY(!QFileInfo::exists(core::safetyCopyPath(shop.f.dm().path())));
    }
    // Once B has closed, the restore goes through.
    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) { restoreFrom(shop, dlg, backup); });
    QCOMPARE(shop.f.messages().texts(), QStringList{"数据库恢复成功！"});
    QCOMPARE(shop.cards(), QStringList{"F1"});
    // A program starting while another holds the file alone is turned away, not let in.
    {
        const core::TDM::SoleUse alone(shop.f.dm());
        QVERIFY_THROWS_EXCEPTION(core::DbError, core::TDM(shop.f.dm().path(), Fixture::kKey));
    }
    core::TDM again(shop.f.dm().path(), Fixture::kKey);
}

void TestMaintenance::compactionKeepsEveryRow() {
    Shop shop;
    {
        core::Transaction t(shop.f.db());
        for (int i = 0; i < 3000; ++i)
            test::addMember(shop.f.db(), {{"会员卡号", QString("G%1").arg(i, 5, 10, QChar('0'))},
                                          {"地址", QString(200, 'x')}});
        t.commit();
    }
    core::Query(shop.f.db(), "delete from Member where 会员卡号>'G00100'").exec();
    core::Query(shop.f.db(), "PRAGMA wal_checkpoint(TRUNCATE)").open();
    const qint64 before = core::fileSize(shop.f.dm().path());
    const QStringList cards = shop.cards();
    shop.withDialog([&](QDialog& dlg) {
        QCOMPARE(child<QLabel>(&dlg, "L1")->text(), QString("压缩前文件大小：%1字节").arg(before));
        press(dlg, "Btn_comp");
        QCOMPARE(child<QLabel>(&dlg, "L3")->text(), QString("正在进行数据库压缩……　"));
        QVERIFY(!child<QPushButton>(&dlg, "Btn_comp")->isEnabled());
        // The size shows once the bar has run its course, about three seconds later.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&dlg, "L3")->text(), QString("数据库压缩成功！ "), 8000);
        QVERIFY(child<QPushButton>(&dlg, "Btn_comp")->isEnabled());
        QCOMPARE(child<QLabel>(&dlg, "L2")->text(),
                 QString("压缩后文件大小：%1字节").arg(core::fileSize(shop.f.dm().path())));
    });
    QVERIFY(core::fileSize(shop.f.dm().path()) < before / 2);
    QCOMPARE(shop.cards(), cards);
    QVERIFY(shop.f.messages().texts().isEmpty());
}

void TestMaintenance::operationsNeedTheirPermissions() {
    Shop shop;
    core::backupDatabase(shop.f.dm(), shop.databack() + "/good.bak");
    shop.f.addOperator("002", "收银员", "1", 1, {18, 19, 20});
    shop.main = shop.f.loginAs("收银员", "1");
    const QByteArray before = sha256(shop.f.dm().path());
    shop.withDialog([&](QDialog& dlg) {
        shop.f.modals().then(chooseFolder(shop.databack()));
        press(dlg, "BtnOpen");
        press(dlg, "BtnBackUp");
        shop.f.modals().then(chooseFile(shop.databack() + "/good.bak"));
        press(dlg, "BtnOpen2");
        press(dlg, "BtnRestore");
        press(dlg, "Btn_comp");
        QCOMPARE(child<QLabel>(&dlg, "L3")->text(), QString("数据库等待压缩处理中……"));
    });
    QCOMPARE(shop.f.messages().texts(), (QStringList{"你没有进行此操作的权限,权限标识18,请与管理员联系 ！",
                                                     "你没有进行此操作的权限,权限标识19,请与管理员联系 ！",
                                                     "你没有进行此操作的权限,权限标识20,请与管理员联系 ！"}));
    QCOMPARE(QDir(shop.databack()).entryList(QDir::Files), QStringList{"good.bak"});
    QCOMPARE(sha256(shop.f.dm().path()), before);
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"

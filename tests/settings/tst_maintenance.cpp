/*
 * Drives the maintenance dialog, opened from the main window's backup action, through backup,
 * restore and compaction, both on the embedded database file and on a server schema, and tests the
 * progress copy beneath them. Shop logs in the administrator on a fixed day, so every backup takes
 * the same date-based name, and it undoes any replaced rename on destruction. The free helpers
 * queue steps for the folder picker and file dialog, then press the dialog's buttons in the order
 * the dialog needs: choose a folder before backing up, choose a file before restoring. File-only
 * tests skip on a server and server tests skip without one.
 */
#include "core/DatabaseFiles.h"
#include "core/DatabaseSetup.h"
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
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace test;

namespace {

// A logged-in main window with the maintenance dialogs plugged in, on a fixed day.
struct Shop {
    Fixture f;
    // Backups are named after this clock's day, so every test knows the backup's file name in
    // advance.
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
        // Clears any rename replaced by a test, so it does not leak into the next one.
        core::setRenameForTests(nullptr);
        shell::Subsystems::clear();
    }
    QString databack() const { return f.appDir() + "/databack"; }
    void addMember(const QString& card) {
        test::addMember(f.db(), {{"会员卡号", card}, {"姓名", "会员" + card}});
    }
    // Card numbers sorted, giving a stable list to compare after each operation.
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

// The folder picker's step: chooses folder.
std::function<void(QDialog&)> chooseFolder(const QString& folder, QString* start = nullptr) {
    return [folder, start](QDialog& dlg) {
        auto& picker = static_cast<settings::FolderPicker&>(dlg);
        if (start)
            *start = picker.startFolder();
        // Fails the test if the picker will not select the folder, for example when it does not
        // exist.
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

// Another till on the same database: the same file, or the same schema on the server.
std::unique_ptr<core::TDM> anotherTill(core::TDM& dm) {
    return dm.onServer() ? std::make_unique<core::TDM>(*dm.server())
                         : std::make_unique<core::TDM>(dm.path(), Fixture::kKey);
}

// What pg_restore lists of an archive, or an empty text when it refuses it.
QString archiveList(const QString& path) {
    const QString own = "/usr/lib/postgresql/15/bin/pg_restore";
    QProcess tool;
    tool.start(QFileInfo(own).isExecutable() ? own : "pg_restore", {"--list", path});
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Wrapped in do/while(false) so the macro is one statement; QSKIP leaves the test function at
// once.
#define SERVER_ONLY()                                                                                        \
    do {                                                                                                     \
        if (!test::onServer())                                                                               \
            QSKIP("a server's backups are pg_dump archives: run with KAVELO_TEST_ENGINE=postgresql");        \
    } while (false)

// Chooses file and restores it, answering Yes to the question before.
void restoreFrom(Shop& shop, QDialog& dlg, const QString& file) {
    shop.f.modals().then(chooseFile(file));
    press(dlg, "BtnOpen2");
    if (child<QPushButton>(&dlg, "BtnRestore")->isEnabled()) {
        shop.f.messages().answer(ui::Answer::Yes);
        press(dlg, "BtnRestore");
    }
}

// The expected question comes from the dialog's own text, so its wording cannot drift from the
// tests.
QString restoreQuestion(const QString& file) {
    return settings::TFrmdatabak::restoreQuestion(file);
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
    void folderPickerOnAnEmptyBackupFolder();
    void backupToAFolderOnAnotherDisk();
    void serverBackupIsACheckedDump();
    void serverBackupFailureLeavesNoBackup();
    void serverRestoreBringsTheRowsBack();
    void serverRestoreRefusesBadArchives_data();
    void serverRestoreRefusesBadArchives();
    void serverRestoreFailureChangesNothing();
    void serverCompactionKeepsEveryRow();
};

void TestMaintenance::copiesInReadsOf4097Bytes() {
    // Bytes i*7 truncated to a char give content that varies throughout, so any out-of-order or
    // missing chunk changes the hash.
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
    // 10000 bytes in reads of 4097: 4097 + 4097 = 8194, leaving 10000 − 8194 = 1806 for the last
    // read.
    QCOMPARE(reads, (QList<qint64>{4097, 4097, 1806}));
    QCOMPARE(sha256(dir.filePath("target")), sha256(source.fileName()));
    // The copy is readable by neither group nor others.
    QCOMPARE(QFile::permissions(dir.filePath("target")) & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    // An existing file is never overwritten by a copy.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             core::copyFileWithProgress(source.fileName(), dir.filePath("target")));
}

void TestMaintenance::backupIsACheckedCompleteCopy() {
    SKIP_ON_SERVER("the backup is a copy of the file, its log folded in, opened with the key");
    Shop shop;
    // Committed just now, so still in the write-ahead log beside the file.
    shop.addMember("A1");
    // A non-empty log means the new member is not yet in the main file, so a copy of the file's
    // bytes alone would miss it.
    QVERIFY(core::fileSize(shop.f.dm().path() + "-wal") > 0);
    shop.withDialog([&](QDialog& dlg) {
        QVERIFY(child<QLabel>(&dlg, "L1")->text().startsWith("压缩前文件大小："));
        QVERIFY(!child<QPushButton>(&dlg, "BtnBackUp")->isEnabled());
        QString start;
        shop.f.modals().then(chooseFolder(shop.databack() + "/month", &start));
        press(dlg, "BtnOpen");
        // The picker opens on the backup folder.
        QCOMPARE(start, shop.databack());
        QCOMPARE(child<QLineEdit>(&dlg, "SelePath1")->text(), shop.databack() + "/month");
        QVERIFY(child<QPushButton>(&dlg, "BtnBackUp")->isEnabled());
        press(dlg, "BtnBackUp");
        auto* bar = child<QProgressBar>(&dlg, "PBar1");
        // The bar counts bytes of the live file.
        QCOMPARE(bar->maximum(), int(core::fileSize(shop.f.dm().path())));
        QCOMPARE(bar->value(), bar->maximum());
        dlg.reject();
    });
    QCOMPARE(shop.f.messages().texts(), QStringList{"数据库备份成功！"});
    QCOMPARE(shop.f.messages().shown().first().icon, ui::Icon::Information);
    const QString backup = shop.databack() + "/month/2026-12-13.bak";
    QCOMPARE(QDir(shop.databack() + "/month").entryList(QDir::Files), QStringList{"2026-12-13.bak"});
    // Also opens the backup read-only with the key and finds the new member in it.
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
    SKIP_ON_SERVER("opens the copies with the file's key");
    Shop shop;
    const QString backup = shop.databack() + "/2026-12-13.bak";
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    const QByteArray first = sha256(backup);
    shop.addMember("B1");
    shop.f.messages().clear();
    // Cancel on the overwrite question leaves the first backup's bytes unchanged.
    shop.f.messages().answer(ui::Answer::Cancel);
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    QCOMPARE(shop.f.messages().texts(), QStringList{"当天的数据备份已存在，是否覆盖？"});
    QCOMPARE(shop.f.messages().shown().first().buttons, ui::Buttons::OkCancel);
    QCOMPARE(shop.f.messages().shown().first().icon, ui::Icon::None);
    QCOMPARE(sha256(backup), first);
    // Enter keeps the first backup too.
    shop.f.messages().pressEnter();
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    // The overwrite question is marked destructive, which is why Enter does not overwrite.
    QVERIFY(shop.f.messages().shown().last().destructive);
    QCOMPARE(sha256(backup), first);
    shop.addMember("B2");

    shop.f.messages().clear();
    shop.f.messages().answer(ui::Answer::Ok);
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    QCOMPARE(shop.f.messages().texts(),
             (QStringList{"当天的数据备份已存在，是否覆盖？", "数据库备份成功！"}));
    core::Database copy;
    copy.open(backup, Fixture::kKey, core::Database::Mode::ReadOnlyCopy);
    // The overwritten backup holds B1 and B2, taken after the first backup.
    QCOMPARE(core::Query(copy, "select count(*) from Member").open().value(0, 0).toInt(), 2);

    // Another folder, the same day: no question.
    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack() + "/month"); });
    QCOMPARE(shop.f.messages().texts(), QStringList{"数据库备份成功！"});
    QVERIFY(QFile::exists(shop.databack() + "/month/2026-12-13.bak"));
    // No partly written copy is left behind in the folder.
    QCOMPARE(QDir(shop.databack()).entryList({"*.part"}, QDir::Files), QStringList());
}

void TestMaintenance::backupFailureLeavesNoBackup() {
    Shop shop;
    // The copy cannot take its final name: a folder holds it.
    const QString backup = shop.databack() + "/2026-12-13.bak";
    QDir().mkpath(backup + "/inside");
    // Ok answers any overwrite question, so the attempt reaches the step that gives the copy its
    // name.
    shop.f.messages().answer(ui::Answer::Ok);
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    QCOMPARE(shop.f.messages().shown().last().icon, ui::Icon::Error);
    QVERIFY(shop.f.messages().lastText().startsWith("数据库备份失败，没有生成备份文件。"));
    // Files only: the blocking directory is not counted, so an empty list means no backup file was
    // left.
    QCOMPARE(QDir(shop.databack()).entryList(QDir::Files), QStringList());
    shop.addMember("C1");
    QCOMPARE(shop.cards(), QStringList{"C1"});
}

void TestMaintenance::restoreBringsTheDataBack() {
    SKIP_ON_SERVER("the replaced file is kept beside the new one");
    Shop shop;
    shop.addMember("D1");
    const QString backup = shop.databack() + "/2026-12-13.bak";
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    // After the backup, D2 is added and D1's balance is changed, so both must be undone by the
    // restore.
    shop.addMember("D2");
    core::Query(shop.f.db(), "update Member set 余额=99 where 会员卡号='D1'").exec();
    shop.main->setCurrentPage(shell::Page::Members);
    QSignalSpy replaced(&shop.main->session(), &core::Session::dataReplaced);
    const QByteArray backupBefore = sha256(backup);

    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) {
        QVERIFY(!child<QPushButton>(&dlg, "BtnRestore")->isEnabled());
        // Enter on the question first: nothing is replaced.
        shop.f.modals().then(chooseFile(backup));
        press(dlg, "BtnOpen2");
        // Enter declines the question: neither the rows nor the replaced signal change.
        shop.f.messages().pressEnter();
        press(dlg, "BtnRestore");
        QCOMPARE(shop.cards(), (QStringList{"D1", "D2"}));
        QCOMPARE(replaced.count(), 0);
        restoreFrom(shop, dlg, backup);
        auto* bar = child<QProgressBar>(&dlg, "PBar1");
        QCOMPARE(bar->value(), bar->maximum());
    });
    QCOMPARE(shop.f.messages().texts(),
             (QStringList{restoreQuestion(backup), restoreQuestion(backup), "数据库恢复成功！"}));
    QCOMPARE(shop.f.messages().shown().first().caption, QString("询问"));
    QVERIFY(shop.f.messages().shown().first().destructive);
    // The live connection was reopened on the restored file.
    QCOMPARE(shop.cards(), QStringList{"D1"});
    QCOMPARE(core::Query(shop.f.db(), "select 余额 from Member").open().value(0, 0).toDouble(), 0.0);
    QCOMPARE(replaced.count(), 1);
    // After dataReplaced the window goes back to the home page.
    QCOMPARE(shop.main->currentPage(), shell::Page::Home);
    QCOMPARE(sha256(backup), backupBefore);
    // The replaced database is kept beside it.
    core::Database safety;
    // The safety copy holds D1 and D2, the data just before the restore.
    safety.open(core::safetyCopyPath(shop.f.dm().path()), Fixture::kKey, core::Database::Mode::ReadOnlyCopy);
    QCOMPARE(core::Query(safety, "select count(*) from Member").open().value(0, 0).toInt(), 2);
    // No temporary restore file is left in the database folder.
    QCOMPARE(QDir(shop.f.appDir() + "/database").entryList({"*.restore"}, QDir::Files), QStringList());
    shop.addMember("D3");
    QCOMPARE(shop.cards(), (QStringList{"D1", "D3"}));
}

void TestMaintenance::restoreRefusesBadFiles_data() {
    QTest::addColumn<QString>("kind");
    // One row per kind of bad file that the support code can make.
    for (const QString& kind : badFileKinds())
        QTest::newRow(kind.toUtf8()) << kind;
}

void TestMaintenance::restoreRefusesBadFiles() {
    SKIP_ON_SERVER("files the embedded engine refuses, and the live file's bytes");
    QFETCH(QString, kind);
    Shop shop;
    shop.addMember("E1");
    const QString candidate = shop.databack() + "/candidate.bak";
    makeBadFile(kind, candidate);
    const QByteArray candidateBefore = sha256(candidate);
    const QStringList filesBefore =
        QDir(shop.databack()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QByteArray liveBefore;

    shop.withDialog([&](QDialog& dlg) {
        // A good backup first: a bad choice afterwards disables the restore again.
        backUpTo(shop, dlg, shop.databack() + "/month");
        // The backup is in the operation log; from here on nothing may change. Checkpointed, so
        // that the file alone holds the database to compare.
        core::Query(shop.f.db(), "PRAGMA wal_checkpoint(TRUNCATE)").open();
        liveBefore = sha256(shop.f.dm().path());
        shop.f.modals().then(chooseFile(shop.databack() + "/month/2026-12-13.bak"));
        press(dlg, "BtnOpen2");
        QVERIFY(child<QPushButton>(&dlg, "BtnRestore")->isEnabled());
        shop.f.messages().clear();
        // These two cannot come from a file dialog, so the path is typed into the field and the
        // dialog is cancelled, leaving the typed name as the choice.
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
    // Exactly one box, the refusal; no restore question was ever raised.
    QCOMPARE(shop.f.messages().shown().size(), 1);
    QCOMPARE(shop.f.messages().shown().first().icon, ui::Icon::Error);
    QVERIFY2(shop.f.messages().lastText().startsWith("所选文件不是本系统的数据库文件"),
             qPrintable(shop.f.messages().lastText()));
    QVERIFY2(shop.f.messages().lastText().contains(badFileReason(kind)),
             qPrintable(shop.f.messages().lastText()));
    // The same refusal when asked directly, and nothing written anywhere.
    QVERIFY_THROWS_EXCEPTION(std::exception, core::restoreDatabase(shop.f.dm(), candidate));
    QCOMPARE(sha256(candidate), candidateBefore);
    // The top-level listing is taken before the month backup, which goes into an existing
    // subfolder, so any new entry here would come from the refused restore.
    QCOMPARE(QDir(shop.databack()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), filesBefore);
    // Checkpointed again, so the file's hash covers everything committed since.
    core::Query(shop.f.db(), "PRAGMA wal_checkpoint(TRUNCATE)").open();
    QCOMPARE(sha256(shop.f.dm().path()), liveBefore);
    QCOMPARE(shop.cards(), QStringList{"E1"});
}

void TestMaintenance::restoreInterruptedKeepsTheDatabase() {
    SKIP_ON_SERVER("fails the rename that puts the restored file in place");
    Shop shop;
    shop.addMember("F1");
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    shop.addMember("F2");
    // Every rename fails as a full disk would, setting errno to ENOSPC.
    core::setRenameForTests([](const QString&, const QString&) {
        errno = ENOSPC;
        return false;
    });
    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) { restoreFrom(shop, dlg, shop.databack() + "/2026-12-13.bak"); });
    // The question and the failure box; F2, added after the backup, survives.
    QCOMPARE(shop.f.messages().shown().size(), 2);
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
        // On a server: another connection under the program's name.
        const std::unique_ptr<core::TDM> tillB = anotherTill(shop.f.dm());
        shop.f.messages().clear();
        shop.withDialog([&](QDialog& dlg) { restoreFrom(shop, dlg, backup); });
        QCOMPARE(shop.f.messages().shown().size(), 2);
        // Refused while tillB is open, with the in-use text the database layer provides.
        QVERIFY2(shop.f.messages().lastText().contains(core::TDM::inUseElsewhereText()),
                 qPrintable(shop.f.messages().lastText()));
        // A server frees space in place, under the other tills' feet; a file is rewritten.
        if (onServer())
            core::compactDatabase(shop.f.dm());
        else
            QVERIFY_THROWS_EXCEPTION(core::DbError, core::compactDatabase(shop.f.dm()));
        // Both tills still work on the one database.
        test::addMember(tillB->db(), {{"会员卡号", "F3"}});
        QCOMPARE(shop.cards(), (QStringList{"F1", "F2", "F3"}));
        QVERIFY(!QFileInfo::exists(core::safetyCopyPath(shop.f.dm().path())));
    }
    // Once B has closed, the restore goes through.
    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) { restoreFrom(shop, dlg, backup); });
    QCOMPARE(shop.f.messages().texts(), (QStringList{restoreQuestion(backup), "数据库恢复成功！"}));
    QCOMPARE(shop.cards(), QStringList{"F1"});
    if (onServer())
        return; // nothing holds a server for itself: a till that connects later finds the new data
    // A program starting while another holds the file alone is turned away, not let in.
    {
        // SoleUse holds the file alone while it lives; a new connection then throws instead of
        // opening.
        const core::TDM::SoleUse alone(shop.f.dm());
        QVERIFY_THROWS_EXCEPTION(core::DbError, core::TDM(shop.f.dm().path(), Fixture::kKey));
    }
    // Once SoleUse is released, a new connection opens.
    core::TDM again(shop.f.dm().path(), Fixture::kKey);
}

void TestMaintenance::compactionKeepsEveryRow() {
    SKIP_ON_SERVER("measures the file before and after");
    Shop shop;
    {
        core::Transaction t(shop.f.db());
        // 3000 members G00000 to G02999, each with a 200-character address, all in one
        // transaction.
        for (int i = 0; i < 3000; ++i)
            test::addMember(shop.f.db(), {{"会员卡号", QString("G%1").arg(i, 5, 10, QChar('0'))},
                                          {"地址", QString(200, 'x')}});
        t.commit();
    }
    // Keeps G00000 through G00100, 101 of 3000 rows, so most pages become free.
    core::Query(shop.f.db(), "delete from Member where 会员卡号>'G00100'").exec();
    // Folds the log in so the size measured is the file alone.
    core::Query(shop.f.db(), "PRAGMA wal_checkpoint(TRUNCATE)").open();
    const qint64 before = core::fileSize(shop.f.dm().path());
    const QStringList cards = shop.cards();
    shop.withDialog([&](QDialog& dlg) {
        QCOMPARE(child<QLabel>(&dlg, "L1")->text(), QString("压缩前文件大小：%1字节").arg(before));
        press(dlg, "Btn_comp");
        // Right after the press, the label shows work in progress and the button stays disabled
        // until the run ends.
        QCOMPARE(child<QLabel>(&dlg, "L3")->text(), QString("正在进行数据库压缩……　"));
        QVERIFY(!child<QPushButton>(&dlg, "Btn_comp")->isEnabled());
        // The size shows once the bar has run its course, about three seconds later.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&dlg, "L3")->text(), QString("数据库压缩成功！ "), 8000);
        QVERIFY(child<QPushButton>(&dlg, "Btn_comp")->isEnabled());
        QCOMPARE(child<QLabel>(&dlg, "L2")->text(),
                 QString("压缩后文件大小：%1字节").arg(core::fileSize(shop.f.dm().path())));
    });
    // With 101 of 3000 rows left, the rewritten file must be under half its size.
    QVERIFY(core::fileSize(shop.f.dm().path()) < before / 2);
    QCOMPARE(shop.cards(), cards);
    QVERIFY(shop.f.messages().texts().isEmpty());
}

void TestMaintenance::folderPickerOnAnEmptyBackupFolder() {
    Shop shop;
    // The backup folder is left with no subfolders and no files.
    QVERIFY(QDir(shop.databack() + "/month").removeRecursively());
    const QString made = shop.databack() + "/2026年12月";
    shop.withDialog([&](QDialog& dlg) {
        shop.f.modals().then([&](QDialog& picker) {
            auto* tree = child<QTreeView>(&picker, "FolderTree");
            // The folder itself is there to choose, though it holds nothing.
            QCOMPARE(tree->currentIndex().data().toString(), QString("databack"));
            QCOMPARE(child<QLineEdit>(&picker, "EdPath")->text(), shop.databack());
            // Inside the program's folder: said in the picker.
            QVERIFY(!child<QLabel>(&picker, "LbWarning")->isHidden());
            QVERIFY(child<QLabel>(&picker, "LbWarning")->text().contains("本程序的文件夹内"));
            // A name that is no folder name is refused; then a subfolder is made and selected.
            shop.f.modals().then([](QDialog& ask) {
                static_cast<QInputDialog&>(ask).setTextValue("a/../../b");
                ask.accept();
            });
            press(picker, "BtnNewFolder");
            QCOMPARE(shop.f.messages().shown().size(), 1);
            QCOMPARE(shop.f.messages().shown().first().icon, ui::Icon::Warning);
            QCOMPARE(QDir(shop.databack()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
            shop.f.modals().then([](QDialog& ask) {
                // Surrounding spaces are trimmed, so the folder made is the name without them.
                static_cast<QInputDialog&>(ask).setTextValue(" 2026年12月 ");
                ask.accept();
            });
            press(picker, "BtnNewFolder");
            QVERIFY(QFileInfo(made).isDir());
            QCOMPARE(static_cast<settings::FolderPicker&>(picker).selectedFolder(), made);
            QCOMPARE(child<QLineEdit>(&picker, "EdPath")->text(), made);
            picker.accept();
        });
        press(dlg, "BtnOpen");
        QCOMPARE(child<QLineEdit>(&dlg, "SelePath1")->text(), made);
        // The warning stays in sight beside the chosen folder.
        auto* warning = child<QLabel>(&dlg, "LbBackupWarning");
        QVERIFY(!warning->isHidden());
        QVERIFY(warning->text().contains("删除或重新安装程序时"));
        press(dlg, "BtnBackUp");
    });
    QVERIFY(QFileInfo::exists(made + "/2026-12-13.bak"));
}

void TestMaintenance::backupToAFolderOnAnotherDisk() {
    Shop shop;
    // A stick elsewhere in the file system, its folder named as no shell would take it.
    QTemporaryDir stick;
    // The folder name holds shell command syntax; the checks at the end show no command in it was
    // run.
    const QString folder = stick.path() + "/备份; touch pwned $(touch pwned2) -f 'x'";
    QVERIFY(QDir().mkpath(folder));
    shop.withDialog([&](QDialog& dlg) {
        shop.f.modals().then([&](QDialog& picker) {
            // Typed into the path field and gone to with Enter.
            auto* path = child<QLineEdit>(&picker, "EdPath");
            path->setText(stick.path() + "/不存在");
            // An unknown folder raises one message and keeps the previous selection.
            QTest::keyClick(path, Qt::Key_Return);
            QCOMPARE(shop.f.messages().shown().size(), 1);
            QCOMPARE(static_cast<settings::FolderPicker&>(picker).selectedFolder(), shop.databack());
            path->setText(folder);
            QTest::keyClick(path, Qt::Key_Return);
            QCOMPARE(static_cast<settings::FolderPicker&>(picker).selectedFolder(), folder);
            // Outside the program's folder, no warning shows in the picker or the dialog.
            QVERIFY(child<QLabel>(&picker, "LbWarning")->isHidden());
            picker.accept();
        });
        press(dlg, "BtnOpen");
        QCOMPARE(child<QLineEdit>(&dlg, "SelePath1")->text(), folder);
        QVERIFY(child<QLabel>(&dlg, "LbBackupWarning")->isHidden());
        press(dlg, "BtnBackUp");
    });
    QCOMPARE(shop.f.messages().lastText(), QString("数据库备份成功！"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"2026-12-13.bak"});
    shop.f.dm().checkCopy(folder + "/2026-12-13.bak");
    // No file the name's commands would have created exists where they could have run.
    for (const QString& where : {QDir::currentPath(), stick.path(), shop.f.appDir()})
        QVERIFY(!QFileInfo::exists(where + "/pwned") && !QFileInfo::exists(where + "/pwned2"));
}

void TestMaintenance::operationsNeedTheirPermissions() {
    Shop shop;
    core::backupDatabase(shop.f.dm(), shop.databack() + "/good.bak");
    // A second operator is added and logged in, replacing the administrator's window.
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
        // Compaction does not start; the label keeps its waiting text.
        QCOMPARE(child<QLabel>(&dlg, "L3")->text(), QString("数据库等待压缩处理中……"));
    });
    // One refusal per pressed button, in press order: 18 for backup, 19 for restore, 20 for
    // compaction.
    QCOMPARE(shop.f.messages().texts(), (QStringList{"你没有进行此操作的权限,权限标识18,请与管理员联系 ！",
                                                     "你没有进行此操作的权限,权限标识19,请与管理员联系 ！",
                                                     "你没有进行此操作的权限,权限标识20,请与管理员联系 ！"}));
    // Only the backup made before the login, and the live file unchanged.
    QCOMPARE(QDir(shop.databack()).entryList(QDir::Files), QStringList{"good.bak"});
    QCOMPARE(sha256(shop.f.dm().path()), before);
}

void TestMaintenance::serverBackupIsACheckedDump() {
    SERVER_ONLY();
    Shop shop;
    shop.addMember("A1");
    const QString backup = shop.databack() + "/month/2026-12-13.bak";
    shop.withDialog([&](QDialog& dlg) {
        // The dialog says what a backup is here, and measures no file.
        QVERIFY(!child<QLabel>(&dlg, "LbServer")->isHidden());
        // On a server, the dialog shows its server note, and the size label reports the data on
        // the server.
        QVERIFY(child<QLabel>(&dlg, "LbServer")->text().contains("pg_dump"));
        QCOMPARE(child<QLabel>(&dlg, "L1")->text(),
                 QString("压缩前服务器上的数据大小：%1字节").arg(core::databaseSize(shop.f.dm())));
        QVERIFY(core::databaseSize(shop.f.dm()) > 0);
        backUpTo(shop, dlg, shop.databack() + "/month");
        auto* bar = child<QProgressBar>(&dlg, "PBar1");
        // The bar counts bytes of the dump file written.
        QCOMPARE(bar->maximum(), int(core::fileSize(backup)));
        QCOMPARE(bar->value(), bar->maximum());
    });
    QCOMPARE(shop.f.messages().texts(), QStringList{"数据库备份成功！"});
    QCOMPARE(QDir(shop.databack() + "/month").entryList(QDir::Files), QStringList{"2026-12-13.bak"});
    QCOMPARE(QFile::permissions(backup) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // An archive of the program's schema alone, with its rows.
    const QString schema = shop.f.dm().server()->schema;
    const QString list = archiveList(backup);
    // The archive lists the program's schema's member table and its rows, and no extension.
    QVERIFY2(list.contains(QString(" TABLE %1 member ").arg(schema)), qPrintable(list));
    QVERIFY2(list.contains(QString(" TABLE DATA %1 member ").arg(schema)), qPrintable(list));
    QVERIFY2(!list.contains(" EXTENSION "), qPrintable(list));
    shop.f.dm().checkCopy(backup);

    // A second backup of the day asks first.
    const QByteArray first = sha256(backup);
    shop.f.messages().clear();
    shop.f.messages().answer(ui::Answer::Cancel);
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack() + "/month"); });
    QCOMPARE(shop.f.messages().texts(), QStringList{"当天的数据备份已存在，是否覆盖？"});
    QCOMPARE(sha256(backup), first);
}

// pg_dump itself gives up: another till holds a table (as a restore does) past the lock wait.
void TestMaintenance::serverBackupFailureLeavesNoBackup() {
    SERVER_ONLY();
    Shop shop;
    core::Database tillB;
    tillB.openServer(*shop.f.dm().server());
    shop.withDialog([&](QDialog& dlg) {
        // The exclusive lock is taken inside the dialog step and held while the backup runs, then
        // rolled back.
        tillB.execScript("BEGIN; LOCK TABLE Member IN ACCESS EXCLUSIVE MODE;");
        backUpTo(shop, dlg, shop.databack());
        tillB.execScript("ROLLBACK;");
    });
    QCOMPARE(shop.f.messages().shown().size(), 1);
    QCOMPARE(shop.f.messages().shown().last().icon, ui::Icon::Error);
    QVERIFY2(shop.f.messages().lastText().startsWith("数据库备份失败，没有生成备份文件。"),
             qPrintable(shop.f.messages().lastText()));
    // The failure text names pg_dump, the tool that gave up.
    QVERIFY2(shop.f.messages().lastText().contains("pg_dump"), qPrintable(shop.f.messages().lastText()));
    QCOMPARE(QDir(shop.databack()).entryList(QDir::Files), QStringList());
    shop.addMember("C1");
    QCOMPARE(shop.cards(), QStringList{"C1"});
}

void TestMaintenance::serverRestoreBringsTheRowsBack() {
    SERVER_ONLY();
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
        restoreFrom(shop, dlg, backup);
        auto* bar = child<QProgressBar>(&dlg, "PBar1");
        QCOMPARE(bar->value(), bar->maximum());
    });
    QCOMPARE(shop.f.messages().texts(), (QStringList{restoreQuestion(backup), "数据库恢复成功！"}));
    QCOMPARE(shop.cards(), QStringList{"D1"});
    // The balance changed after the backup is zero again.
    QVERIFY(core::Query(shop.f.db(), "select 余额 from Member").open().money(0, "余额").isZero());
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(shop.main->currentPage(), shell::Page::Home);
    QCOMPARE(sha256(backup), backupBefore);
    // The keys go on after the restored ones, and the operator still logs in.
    shop.addMember("D3");
    QCOMPARE(shop.cards(), (QStringList{"D1", "D3"}));
    // The operator's permission still holds after the restore.
    QVERIFY(shop.main->checkPermission(19));
}

void TestMaintenance::serverRestoreRefusesBadArchives_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each row pairs a kind of archive with a piece of text its refusal must contain.
    QTest::newRow("text") << "text"
                          << "pg_restore";
    QTest::newRow("cut short") << "cut short"
                               << "数据库备份已损坏";
    QTest::newRow("another schema") << "another schema"
                                    << "没有表";
    QTest::newRow("with a trigger") << "with a trigger"
                                    << "本系统不会建立的对象 FUNCTION";
}

void TestMaintenance::serverRestoreRefusesBadArchives() {
    SERVER_ONLY();
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Shop shop;
    shop.addMember("E1");
    const QString candidate = shop.databack() + "/candidate.bak";
    if (kind == "text") {
        QFile text(candidate);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // A plain text file that starts like an archive but is not one.
        text.write("PGDMP not really\n");
    } else if (kind == "cut short") {
        core::backupDatabase(shop.f.dm(), candidate);
        // A real backup with its last 64 bytes cut off.
        QVERIFY(QFile::resize(candidate, core::fileSize(candidate) - 64));
    } else if (kind == "with a trigger") {
        // This shop's own tables, and code that would give every sale back to the card.
        refuseWrites(shop.f.db(), "give_back", "insert", "DealJlb", "x");
        QProcess dump;
        const QString own = "/usr/lib/postgresql/15/bin/pg_dump";
        dump.start(QFileInfo(own).isExecutable() ? own : "pg_dump",
                   {"--format=custom", "--schema=" + shop.f.dm().server()->schema, "--file=" + candidate});
        QVERIFY(dump.waitForFinished(-1) && dump.exitCode() == 0);
        allowWrites(shop.f.db(), "give_back", "DealJlb");
    } else {
        // A whole backup, of another schema (another shop's data on the same server).
        ServerSchema other;
        core::createServerDatabase(other.address());
        core::TDM elsewhere(other.address());
        core::backupDatabase(elsewhere, candidate);
    }
    const QByteArray candidateBefore = sha256(candidate);
    shop.withDialog([&](QDialog& dlg) {
        shop.f.modals().then(chooseFile(candidate));
        press(dlg, "BtnOpen2");
        QVERIFY(!child<QPushButton>(&dlg, "BtnRestore")->isEnabled());
    });
    QCOMPARE(shop.f.messages().shown().size(), 1);
    QVERIFY2(shop.f.messages().lastText().startsWith("所选文件不是本系统的数据库文件"),
             qPrintable(shop.f.messages().lastText()));
    QVERIFY2(shop.f.messages().lastText().contains(reason), qPrintable(shop.f.messages().lastText()));
    // Called directly, the restore refuses the same archive, leaving the candidate and the rows as
    // they were.
    QVERIFY_THROWS_EXCEPTION(std::exception, core::restoreDatabase(shop.f.dm(), candidate));
    QCOMPARE(sha256(candidate), candidateBefore);
    QCOMPARE(shop.cards(), QStringList{"E1"});
}

// The restore fails half-way (a view elsewhere on the server stands on a table it would replace):
// its one transaction leaves every table as it was.
void TestMaintenance::serverRestoreFailureChangesNothing() {
    SERVER_ONLY();
    Shop shop;
    shop.addMember("F1");
    shop.withDialog([&](QDialog& dlg) { backUpTo(shop, dlg, shop.databack()); });
    shop.addMember("F2");
    const QString schema = shop.f.dm().server()->schema;
    // A view outside the schema depends on its Member table, which makes replacing the table fail
    // part-way.
    shop.f.db().execScript(
        QString("CREATE VIEW public.%1_cards AS SELECT 会员卡号 FROM %1.Member;").arg(schema));
    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) { restoreFrom(shop, dlg, shop.databack() + "/2026-12-13.bak"); });
    QCOMPARE(shop.f.messages().shown().size(), 2);
    QVERIFY2(shop.f.messages().lastText().startsWith("数据库恢复失败，原来的数据库没有改动。"),
             qPrintable(shop.f.messages().lastText()));
    // The view is dropped before checking, so the checks read the schema itself.
    shop.f.db().execScript(QString("DROP VIEW public.%1_cards;").arg(schema));
    QCOMPARE(shop.cards(), (QStringList{"F1", "F2"}));
    // The operator table still holds its one row, so tables other than Member were kept too.
    QCOMPARE(core::Query(shop.f.db(), "select count(*) from manager").open().value(0, 0).toInt(), 1);
    shop.addMember("F3");
    QCOMPARE(shop.cards(), (QStringList{"F1", "F2", "F3"}));
}

void TestMaintenance::serverCompactionKeepsEveryRow() {
    SERVER_ONLY();
    Shop shop;
    {
        core::Transaction t(shop.f.db());
        for (int i = 0; i < 3000; ++i)
            test::addMember(shop.f.db(), {{"会员卡号", QString("G%1").arg(i, 5, 10, QChar('0'))},
                                          {"地址", QString(200, 'x')}});
        t.commit();
    }
    // Deletes all but 101 of the 3000 rows; the size is taken on the server with no checkpoint
    // needed.
    core::Query(shop.f.db(), "delete from Member where 会员卡号>'G00100'").exec();
    const qint64 before = core::databaseSize(shop.f.dm());
    const QStringList cards = shop.cards();
    shop.withDialog([&](QDialog& dlg) {
        QCOMPARE(child<QLabel>(&dlg, "L1")->text(), QString("压缩前服务器上的数据大小：%1字节").arg(before));
        press(dlg, "Btn_comp");
        // Waits up to 8000 ms for the label's success text, shown once the bar has finished.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&dlg, "L3")->text(), QString("数据库压缩成功！ "), 8000);
        QCOMPARE(child<QLabel>(&dlg, "L2")->text(),
                 QString("压缩后服务器上的数据大小：%1字节").arg(core::databaseSize(shop.f.dm())));
    });
    // The deleted rows at the table's end are given back.
    QVERIFY(core::databaseSize(shop.f.dm()) < before);
    QCOMPARE(shop.cards(), cards);
    QVERIFY(shop.f.messages().texts().isEmpty());
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"

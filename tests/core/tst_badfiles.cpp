#include "core/Settings.h"
#include "core/TDM.h"
#include "shell/Startup.h"
#include "support/BadFiles.h"
#include "support/Fixture.h"
#include "ui/Lifecycle.h"

#include <QDir>
#include <QtTest>
#include <sys/prctl.h>
#include <sys/resource.h>

using namespace test;

class TestBadFiles : public QObject {
    Q_OBJECT
private slots:
    void refusedAtStartUp_data();
    void refusedAtStartUp();
    void soundFileStarts();
    void damageFoundBehindTheWindowEndsTheRun();
    void unwritableFolderIsNamed();
    void processLeavesNoCoreFile();
};

void TestBadFiles::refusedAtStartUp_data() {
    QTest::addColumn<QString>("kind");
    // An index out of step with its table is found when the file is backed up or restored: the
    // check at every start does not look every row up in every index.
    for (const QString& kind : badFileKinds())
        if (kind != "index out of step")
            QTest::newRow(kind.toUtf8()) << kind;
}

void TestBadFiles::refusedAtStartUp() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    core::Settings::overrideAppDir(dir.path());
    QDir(dir.path()).mkpath("database");
    const QString path = core::Settings::databasePath();
    makeBadFile(kind, path);
    const QByteArray before = sha256(path);
    const QStringList filesBefore =
        QDir(dir.path() + "/database").entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);

    ui::ScriptedMessages messages;
    ui::Messages::install(&messages);
    std::unique_ptr<core::TDM> dm = shell::openDatabase();
    // Damage deep in the file is found by the check that runs while the operator logs in.
    const bool refused = !dm || !shell::WholeFileCheck(*dm).passed();
    dm.reset();
    ui::Messages::install(nullptr);
    core::Settings::overrideAppDir(QString());

    QVERIFY(refused);
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(messages.lastText().startsWith(shell::databaseUnavailableText().left(10)));
    QVERIFY2(messages.lastText().contains(badFileReason(kind)), qPrintable(messages.lastText()));
    QCOMPARE(sha256(path), before);
    QCOMPARE(QDir(dir.path() + "/database").entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             filesBefore);
}

void TestBadFiles::soundFileStarts() {
    Fixture f;
    addMember(f.db(), {{"会员卡号", "A1"}});
    std::unique_ptr<core::TDM> dm = shell::openDatabase();
    QVERIFY(dm);
    shell::WholeFileCheck check(*dm);
    QObject window;
    shell::endRunOnDamage(check, &window);
    // The program's own connection works while the check reads.
    addMember(dm->db(), {{"会员卡号", "A2"}});
    // The check runs at the lowest priority: on a busy machine (a sanitized build beside other
    // work) it may take many times its usual second.
    QTRY_VERIFY_WITH_TIMEOUT(check.finished(), 120000);
    QTest::qWait(300); // the window's next look at the check
    QCOMPARE(f.quitCount(), 0);
    QVERIFY(check.passed());
    QVERIFY(f.messages().texts().isEmpty());
}

// The main window is shown at once after the login, while the check still reads: damage it finds
// then is told as at start-up, and the run ends.
void TestBadFiles::damageFoundBehindTheWindowEndsTheRun() {
    QTemporaryDir dir;
    core::Settings::overrideAppDir(dir.path());
    QDir(dir.path()).mkpath("database");
    makeBadFile("damaged free page", core::Settings::databasePath());
    ui::ScriptedMessages messages;
    ui::Messages::install(&messages);
    int quits = 0;
    ui::Lifecycle::setQuitHandler([&quits] { ++quits; });
    {
        std::unique_ptr<core::TDM> dm = shell::openDatabase();
        QVERIFY(dm);
        shell::WholeFileCheck check(*dm);
        QObject window;
        shell::endRunOnDamage(check, &window);
        QVERIFY(messages.shown().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 120000);
    }
    ui::Lifecycle::setQuitHandler({});
    ui::Messages::install(nullptr);
    core::Settings::overrideAppDir(QString());
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(messages.lastText().startsWith(shell::databaseUnavailableText()));
    QVERIFY2(messages.lastText().contains("页的校验码不符"), qPrintable(messages.lastText()));
}

void TestBadFiles::unwritableFolderIsNamed() {
    QTemporaryDir dir;
    core::Settings::overrideAppDir(dir.path());
    // A folder where not even root can create a file.
    QVERIFY(QFile::link("/proc/self", dir.filePath("database")));
    ui::ScriptedMessages messages;
    ui::Messages::install(&messages);
    const std::unique_ptr<core::TDM> dm = shell::openDatabase();
    ui::Messages::install(nullptr);
    core::Settings::overrideAppDir(QString());
    QVERIFY(!dm);
    QCOMPARE(messages.texts(), QStringList{shell::folderNotWritableText(dir.filePath("database"))});
    QVERIFY(messages.lastText().contains("不能写入"));
}

void TestBadFiles::processLeavesNoCoreFile() {
    shell::forbidCoreDumps();
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_CORE, &limit), 0);
    QCOMPARE(limit.rlim_cur, rlim_t(0));
    QCOMPARE(limit.rlim_max, rlim_t(0));
    QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"

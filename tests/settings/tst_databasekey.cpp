// 修改数据库密码: the encrypted file gets a new key after a checked backup, and kavelo.ini names it;
// nothing changes when a step fails. About the encrypted file: a server has no file key.
#include "core/DatabaseFiles.h"
#include "core/Permissions.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "settings/Install.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace test;

namespace {

// The key mixes non-ASCII letters, a space, '#' and ';', characters an ini parser may treat as
// special, so the round trip through the settings file is tested with them.
const QString kNewKey = QStringLiteral("店里的 New#Key;1");

struct Shop {
    Fixture f;
    // The fixed clock makes the backup file name predictable; backup() spells the same moment as
    // yyyy-MM-dd-hhmmss.
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5))};
    std::unique_ptr<shell::TFrm_Main> main;
    Shop() {
        settings::install();
        main = f.loginAs("系统管理员", "888");
        // Cleared after login so that texts() holds only the messages of the key change.
        f.messages().clear();
    }
    ~Shop() {
        // The main window is destroyed before the subsystems are cleared.
        main.reset();
        shell::Subsystems::clear();
    }
    QString ini() const { return f.appDir() + "/kavelo.ini"; }
    QString backup() const { return f.appDir() + "/databack/2026-12-14-093005-修改密码前.bak"; }
    // Opens the dialog, types the three keys and presses 确定 (Enter in the last field).
    void change(const QString& oldKey, const QString& newKey, const QString& again) {
        // Each key is typed and followed by Return; after a refusal the dialog can still be open,
        // so it is rejected here to let the modal step end.
        f.modals().then([&](QDialog& dlg) {
            for (const auto& [name, text] :
                 {std::pair{"EdtOldKey", oldKey}, {"EdtNewKey", newKey}, {"EdtNewKeyAgain", again}}) {
                auto* field = child<QLineEdit>(&dlg, name);
                // Every one of the three key fields must hide what is typed.
                QCOMPARE(field->echoMode(), QLineEdit::Password);
                field->setFocus();
                typeText(field, text);
                QTest::keyClick(field, Qt::Key_Return);
            }
            if (dlg.isVisible())
                dlg.reject();
        });
        child<QAction>(main.get(), "mniDbKey")->trigger();
        QVERIFY(f.modals().finished());
    }
    // Turns a DbError from checkDatabaseFile into false; any other exception passes through.
    bool opens(const QString& path, const QString& key) {
        try {
            core::checkDatabaseFile(path, key);
            return true;
        } catch (const core::DbError&) {
            return false;
        }
    }
};

} // namespace

class TestDatabaseKey : public QObject {
    Q_OBJECT
private slots:
    void changedAfterACheckedBackup();
    void settingsFileKeepsEveryOtherLine_data();
    void settingsFileKeepsEveryOtherLine();
    void typedKeysAreChecked_data();
    void typedKeysAreChecked();
    void oldKeyKeptWhenTheSettingsCannotBeWritten();
    void refusedWithoutRight1();
    void noFileKeyOnAServer();
};

void TestDatabaseKey::changedAfterACheckedBackup() {
    // Skipped on a server, where there is no file key, as noFileKeyOnAServer checks.
    SKIP_ON_SERVER("its key");
    Shop s;
    {
        QFile ini(s.ini());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // CRLF endings, a comment line, a blank line and a second section let the later comparison
        // show the rewrite keeps every other byte.
        ini.write("; 收银机 1\r\n[Database]\r\nPassword=QmzrTd\r\n\r\n[Receipt]\r\nPrinter=XP-58\r\n");
    }
    addMember(s.f.db(), {{"会员卡号", "0001"}, {"姓名", "张三"}});
    // Yes answers the confirmation question, the first of the two messages.
    s.f.messages().answer(ui::Answer::Yes);
    s.change(Fixture::kKey, kNewKey, kNewKey);

    QCOMPARE(s.f.messages().texts(),
             (QStringList{"确定修改数据库密码吗？", "数据库密码已修改。\r\n修改前的数据库已备份为：\r\n" +
                                                        s.backup() + "\r\n（这份备份仍用原密码打开。）"}));
    // The file opens with the new key alone, the backup with the old one.
    QVERIFY(s.opens(core::Settings::databasePath(), kNewKey));
    // The old key no longer opens the live file, while the backup still opens with it, so the file
    // was re-keyed and the copy kept the old key.
    QVERIFY(!s.opens(core::Settings::databasePath(), Fixture::kKey));
    QVERIFY(s.opens(s.backup(), Fixture::kKey));
    // The program goes on with it: the key it opens with and what it reads.
    QVERIFY(s.f.dm().opensWith(kNewKey));
    QCOMPARE(core::Query(s.f.db(), "select 姓名 from Member").open().value(0, 0).toString(), QString("张三"));
    // kavelo.ini: the key replaced, every other line as it was, owner-only.
    QCOMPARE(core::Settings::databasePassword(), kNewKey);
    QFile ini(s.ini());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(ini.readAll()),
             "; 收银机 1\r\n[Database]\r\nPassword=" + kNewKey + "\r\n\r\n[Receipt]\r\nPrinter=XP-58\r\n");
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // No group or other permission bit may remain set, leaving the file to its owner.
    QCOMPARE(ini.permissions() & others, QFile::Permissions());
    // A new start opens it with what kavelo.ini says.
    s.main.reset();
    core::TDM again(core::Settings::databasePath(), core::Settings::databasePassword());
    QVERIFY(again.isOpen());
}

void TestDatabaseKey::settingsFileKeepsEveryOtherLine_data() {
    QTest::addColumn<QString>("before"); // "-": no file
    QTest::addColumn<QString>("after");
    // Without the file or the section, the section is appended; inside it, Password goes after the
    // last key line, before comments and blanks; a key matched regardless of case and blanks is
    // rewritten as "Password=k2" while the header keeps its case.
    QTest::newRow("no file") << "-"
                             << "[Database]\nPassword=k2\n";
    QTest::newRow("no section") << "[Receipt]\nPrinter=x\n"
                                << "[Receipt]\nPrinter=x\n[Database]\nPassword=k2\n";
    QTest::newRow("empty section") << "[Database]\n[Receipt]\nPrinter=x\n"
                                   << "[Database]\nPassword=k2\n[Receipt]\nPrinter=x\n";
    QTest::newRow("section without the key")
        << "[Database]\nEngine=sqlcipher\n; note\n\n[Receipt]\n"
        << "[Database]\nEngine=sqlcipher\nPassword=k2\n; note\n\n[Receipt]\n";
    QTest::newRow("other case and blanks") << "[database]\n password = old \n"
                                           << "[database]\nPassword=k2\n";
}

void TestDatabaseKey::settingsFileKeepsEveryOtherLine() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QTemporaryDir dir;
    // Points iniPath() into the temporary folder; the empty path at the end drops the override for
    // later tests.
    core::Settings::overrideAppDir(dir.path());
    if (before != "-") {
        QFile ini(core::Settings::iniPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(before.toUtf8());
    }
    core::Settings::setDatabasePassword("k2");
    QFile ini(core::Settings::iniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(ini.readAll()), after);
    QCOMPARE(core::Settings::databasePassword(), QString("k2"));
    core::Settings::overrideAppDir(QString());
}

void TestDatabaseKey::typedKeysAreChecked_data() {
    QTest::addColumn<QString>("oldKey");
    QTest::addColumn<QString>("newKey");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("refusal");
    // Only a trailing space in "blank at the end" triggers the leading-or-trailing rule; in the
    // last row the repeat is a prefix of the new key, yet still a mismatch.
    QTest::newRow("no old key") << "" << kNewKey << kNewKey << "请输入原密码！";
    QTest::newRow("wrong old key") << "qmzrtd" << kNewKey << kNewKey << "原密码不正确！";
    QTest::newRow("no new key") << Fixture::kKey << ""
                                << ""
                                << "新密码不能为空。";
    QTest::newRow("blank at the end") << Fixture::kKey << "abc "
                                      << "abc "
                                      << "新密码的开头和结尾不能是空格。";
    QTest::newRow("the same key") << Fixture::kKey << Fixture::kKey << Fixture::kKey
                                  << "新密码与原密码相同。";
    QTest::newRow("typed twice differently") << Fixture::kKey << kNewKey << "店里的"
                                             << "两次输入的新密码不一致！";
}

void TestDatabaseKey::typedKeysAreChecked() {
    SKIP_ON_SERVER("its key");
    QFETCH(QString, oldKey);
    QFETCH(QString, newKey);
    QFETCH(QString, again);
    QFETCH(QString, refusal);
    Shop s;
    s.change(oldKey, newKey, again);
    QCOMPARE(s.f.messages().texts(), QStringList{refusal});
    // After a refusal, the connection keeps the old key and neither the settings file nor the
    // backup folder exists, so each check runs before any backup or write.
    QVERIFY(s.f.dm().opensWith(Fixture::kKey));
    QVERIFY(!QFile::exists(s.ini()));
    QVERIFY(!QDir(s.f.appDir() + "/databack").exists());
}

void TestDatabaseKey::oldKeyKeptWhenTheSettingsCannotBeWritten() {
    SKIP_ON_SERVER("its key");
    Shop s;
    // A folder where kavelo.ini should be: it can be neither read nor replaced.
    QVERIFY(QDir().mkpath(s.ini()));
    s.f.messages().answer(ui::Answer::Yes);
    s.change(Fixture::kKey, kNewKey, kNewKey);
    QCOMPARE(s.f.messages().shown().size(), 2);
    QVERIFY2(s.f.messages().lastText().startsWith(
                 "数据库密码没有修改，数据库仍用原密码打开。\r\n无法读取设置文件"),
             qPrintable(s.f.messages().lastText()));
    QVERIFY(s.f.dm().opensWith(Fixture::kKey));
    QVERIFY(s.opens(core::Settings::databasePath(), Fixture::kKey));
    // Reading the manager table shows the connection still works with the old key.
    QCOMPARE(core::Query(s.f.db(), "select count(*) from manager").open().value(0, 0).toInt() > 0, true);
}

void TestDatabaseKey::refusedWithoutRight1() {
    SKIP_ON_SERVER("its key");
    Fixture f;
    settings::install();
    f.addOperator("002", "店长", "1", 0, {1});
    auto main = f.loginAs("店长", "1");
    child<QAction>(main.get(), "mniDbKey")->trigger();
    // The refusal text for right 1 is the only message and no dialog opened, as unexpected() is 0.
    QCOMPARE(f.messages().texts(), QStringList{core::permissionRefusalText(1)});
    QVERIFY(f.modals().unexpected() == 0);
    main.reset();
    shell::Subsystems::clear();
}

void TestDatabaseKey::noFileKeyOnAServer() {
    Shop s;
    // The action is hidden only on a server, where changeDatabaseKey throws runtime_error even
    // when called directly.
    QCOMPARE(child<QAction>(s.main.get(), "mniDbKey")->isVisible(), !onServer());
    if (!onServer())
        return;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, core::changeDatabaseKey(s.f.dm(), QString(), kNewKey,
                                                                         s.f.appDir() + "/databack"));
}

QTEST_MAIN(TestDatabaseKey)
#include "tst_databasekey.moc"

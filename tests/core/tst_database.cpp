#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/TDM.h"
#include "support/Fixture.h"

#include <QFile>
#include <QtTest>
#include <sqlcipher/sqlite3.h>

using namespace core;

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void nextNumber_data();
    void nextNumber();
    void nextNumberRefusesNonNumbers();
    void deliveredRows();
    void fileIsUnreadableWithoutKey();
    void openFailures_data();
    void openFailures();
    void transactionRollsBackUnlessCommitted();
    void boundValuesNeverBecomeSql();
    void columnsReadIgnoringCase();
};

void TestDatabase::nextNumber_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty table") << QStringList{} << "00001";
    QTest::newRow("after 00009") << QStringList{"00003", "00009", "00001"} << "00010";
    QTest::newRow("after 00099") << QStringList{"00099"} << "00100";
    QTest::newRow("five digits and more") << QStringList{"99999"} << "100000";
}

void TestDatabase::nextNumber() {
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    test::Fixture f;
    for (const QString& n : existing)
        Query(f.db(), "insert into Temp (序号) values (:n)").bind(":n", n).exec();
    QCOMPARE(f.dm().NextNumber("Temp", "序号"), expected);
}

void TestDatabase::nextNumberRefusesNonNumbers() {
    test::Fixture f;
    Query(f.db(), "insert into Temp (序号) values ('abc')").exec();
    QVERIFY_THROWS_EXCEPTION(ConversionError, f.dm().NextNumber("Temp", "序号"));
    // A name can never smuggle SQL in.
    QVERIFY_THROWS_EXCEPTION(DbError, f.dm().NextNumber("Temp; drop table Member", "序号"));
    QCOMPARE(Query(f.db(), "select count(*) from Member").open().rowCount(), 1);
}

void TestDatabase::deliveredRows() {
    test::Fixture f;
    const RecordSet op = Query(f.db(), "select * from manager").open();
    QCOMPARE(op.rowCount(), 1);
    QCOMPARE(op.text(0, "编号"), QString("001"));
    QVERIFY(op.text(0, "密码").startsWith("$argon2id$"));
    for (int id = 1; id <= 61; ++id)
        QCOMPARE(op.value(0, QString("qx%1").arg(id)).toInt(), 1);
    const RecordSet cat = Query(f.db(), "select * from MemberFlb").open();
    QCOMPARE(cat.text(0, "分类名称"), QString("普通会员"));
    QCOMPARE(cat.value(0, "折扣率").toDouble(), 1.0);
    QCOMPARE(Query(f.db(), "select * from Sys_Info").open().text(0, "用户名称"),
             QString("Kavelo会员管理系统"));
    QCOMPARE(Query(f.db(), "PRAGMA user_version").open().value(0, 0).toInt(), kSchemaVersion);
    // A new member is valid unless reported lost.
    Query(f.db(), "insert into Member (会员卡号) values ('A1')").exec();
    QCOMPARE(Query(f.db(), "select 会员状态 from Member").open().text(0, "会员状态"), QString("Y"));
    QVERIFY_THROWS_EXCEPTION(DbError, Query(f.db(), "insert into Member (会员卡号) values ('a1')").exec());
}

void TestDatabase::fileIsUnreadableWithoutKey() {
    test::Fixture f;
    Query(f.db(), "insert into Member (会员卡号, 姓名) values ('8001', '张三')").exec();
    f.db().execScript("PRAGMA wal_checkpoint(TRUNCATE);");
    QFile file(Settings::databasePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.startsWith("SQLite format 3"));
    QVERIFY(!bytes.contains(QString("张三").toUtf8()));
    QVERIFY(!bytes.contains("Is_Member_data"));

    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open_v2(Settings::databasePath().toUtf8(), &raw, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw, "select count(*) from sqlite_master", nullptr, nullptr, nullptr),
             SQLITE_NOTADB);
    sqlite3_close(raw);
}

void TestDatabase::openFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("wrong key") << "wrong key";
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("plain SQLite file") << "plain";
}

void TestDatabase::openFailures() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    Settings::overrideAppDir(dir.path());
    QDir(dir.path()).mkpath("database");
    const QString path = Settings::databasePath();
    if (kind == "wrong key") {
        createDatabase(path, "another key");
    } else if (kind == "text" || kind == "empty") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "text")
            file.write("这不是数据库\nhello\n");
    } else if (kind == "plain") {
        Database plain;
        plain.open(path, QString(), Database::Mode::CreateNew);
        plain.execScript(
            "create table DataBase_flag (flag text); insert into DataBase_flag values ('Is_Member_data');");
    }
    ui::ScriptedMessages messages;
    ui::Messages::install(&messages);
    const std::unique_ptr<TDM> dm = openDatabase();
    ui::Messages::install(nullptr);
    Settings::overrideAppDir(QString());

    QVERIFY(!dm);
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().caption, QString("Kavelo会员管理系统"));
    QCOMPARE(messages.shown().first().icon, ui::Icon::None);
    QVERIFY(messages.lastText().startsWith("软件使用的数据库文件不存在,请联系软件设计者 "));
    QVERIFY(messages.lastText().size() > QString("软件使用的数据库文件不存在,请联系软件设计者 ").size());
}

void TestDatabase::transactionRollsBackUnlessCommitted() {
    test::Fixture f;
    try {
        Transaction t(f.db());
        Query(f.db(), "insert into Member (会员卡号) values ('1')").exec();
        Query(f.db(), "insert into Member (会员卡号) values ('1')").exec(); // duplicate: fails
        t.commit();
    } catch (const DbError& e) {
        QVERIFY(e.text().contains("UNIQUE"));
    }
    QCOMPARE(Query(f.db(), "select * from Member").open().rowCount(), 0);
    {
        Transaction t(f.db());
        Query(f.db(), "insert into Member (会员卡号) values ('2')").exec();
        t.commit();
    }
    QCOMPARE(Query(f.db(), "select * from Member").open().rowCount(), 1);
}

void TestDatabase::boundValuesNeverBecomeSql() {
    test::Fixture f;
    const QString evil = "x') or ('1'='1";
    QVERIFY(Query(f.db(), "select * from manager where 用户名=:user").bind(":user", evil).open().isEmpty());
    QVERIFY_THROWS_EXCEPTION(DbError, Query(f.db(), "select 1").bind(":nothere", 1));
}

void TestDatabase::columnsReadIgnoringCase() {
    test::Fixture f;
    Query(f.db(), "insert into EventTxb (Title, Alert_State) values ('t', '未完成')").exec();
    const RecordSet rs = Query(f.db(), "select * from EventTxb").open();
    QCOMPARE(rs.text(0, "Alert_state"), QString("未完成"));
    QCOMPARE(rs.text(0, "alert_STATE"), QString("未完成"));
    QVERIFY_THROWS_EXCEPTION(DbError, rs.value(0, "nope"));
}

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"

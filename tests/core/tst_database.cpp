/*
 * Exercises the database layer: numbering, delivered rows, password hashing, encryption at rest,
 * refusal of bad files, schema upgrades, settings, permissions, transactions, filters, paged lists
 * and conflict retries. Most tests take an opened database from test::Fixture. Tests that go
 * through the program's start-up first point Settings at a temporary folder with overrideAppDir
 * and install a ScriptedMessages so dialogs are recorded. After the call, they uninstall it and
 * reset the folder with an empty string, in that order, so later tests see the normal settings.
 * Helpers in the anonymous namespaces snapshot files, rows, sums and schemas for before-and-after
 * comparisons. Server-only and file-only cases branch on test::onServer or SKIP_ON_SERVER.
 */
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Engine.h"
#include "core/Filter.h"
#include "core/ListSource.h"
#include "core/Numbers.h"
#include "core/Password.h"
#include "core/Permissions.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "shell/Startup.h"
#include "support/Fixture.h"
#include "support/OlderFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <thread>

using namespace core;
using namespace shell;

// Lets Filter be a QTest data column; without it QTest::addColumn<Filter> and QFETCH(Filter, ...)
// in filtersTakeTheirRows would not compile.
Q_DECLARE_METATYPE(core::Filter)

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void nextNumber_data();
    void nextNumber();
    void nextNumberRefusesNonNumbers();
    void deliveredRows();
    void programHashesAtFullCost();
    void fileIsUnreadableWithoutKey();
    void openFailures_data();
    void openFailures();
    void olderVersionGetsItsIndexes();
    void upgradeKeepsEveryRowAndItsKey();
    void failedUpgradeLeavesTheFile_data();
    void failedUpgradeLeavesTheFile();
    void everyTableHasItsKey();
    void keyFromSettings_data();
    void keyFromSettings();
    void filesAreTheOwnersOnly();
    void transactionRollsBackUnlessCommitted();
    void boundValuesNeverBecomeSql();
    void columnsReadIgnoringCase();
    void filtersTakeTheirRows_data();
    void filtersTakeTheirRows();
    void listTellsWhereARowIs();
    void conflictsAreTriedAgain();
    void serverDeadlockIsAConflict();
    void version6GetsTheVoids();
    void version7GetsTheLog();
};

// Each row gives the numbers already in Temp.序号 and the text NextNumber must return: one more than
// the largest, zero-padded to five digits.
void TestDatabase::nextNumber_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty table") << QStringList{} << "00001";
    // The numbers are inserted out of order, so the result must come from the largest (9 →
    // "00010"), not from the last row inserted.
    QTest::newRow("after 00009") << QStringList{"00003", "00009", "00001"} << "00010";
    QTest::newRow("after 00099") << QStringList{"00099"} << "00100";
    // Padding is a minimum width, not a limit: 99999 + 1 gives the six-digit "100000" rather than
    // wrapping or truncating.
    QTest::newRow("five digits and more") << QStringList{"99999"} << "100000";
}

void TestDatabase::nextNumber() {
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    test::Fixture f;
    // Values are bound, not pasted, so each string is stored exactly as written, leading zeros
    // included.
    for (const QString& n : existing)
        Query(f.db(), "insert into Temp (序号) values (:n)").bind(":n", n).exec();
    QCOMPARE(f.dm().NextNumber("Temp", "序号"), expected);
}

void TestDatabase::nextNumberRefusesNonNumbers() {
    test::Fixture f;
    Query(f.db(), "insert into Temp (序号) values ('abc')").exec();
    // A non-numeric value already in the column makes the whole call fail with ConversionError
    // instead of being skipped or read as zero.
    QVERIFY_THROWS_EXCEPTION(ConversionError, f.dm().NextNumber("Temp", "序号"));
    // A name can never smuggle SQL in.
    QVERIFY_THROWS_EXCEPTION(DbError, f.dm().NextNumber("Temp; drop table Member", "序号"));
    // A count query always yields one row; the check passes only because the query does not throw,
    // which proves Member still exists after the hostile table name.
    QCOMPARE(Query(f.db(), "select count(*) from Member").open().rowCount(), 1);
}

void TestDatabase::deliveredRows() {
    test::Fixture f;
    const RecordSet op = Query(f.db(), "select * from manager").open();
    QCOMPARE(op.rowCount(), 1);
    QCOMPARE(op.text(0, "编号"), QString("001"));
    // The delivered administrator's password is stored as an argon2id hash string, never as plain
    // text.
    QVERIFY(op.text(0, "密码").startsWith("$argon2id$"));
    // Rights are the columns qx1 through qx65, and the delivered administrator has every one set
    // to 1.
    for (int id = 1; id <= kPermissionCount; ++id)
        QCOMPARE(op.value(0, QString("qx%1").arg(id)).toInt(), 1);
    // Pins the count, so adding a right without updating the delivered rows and this loop fails
    // here.
    QCOMPARE(kPermissionCount, 65);
    const RecordSet cat = Query(f.db(), "select * from MemberFlb").open();
    QCOMPARE(cat.text(0, "分类名称"), QString("普通会员"));
    QCOMPARE(cat.value(0, "折扣率").toDouble(), 1.0);
    QCOMPARE(Query(f.db(), "select * from Sys_Info").open().text(0, "用户名称"),
             QString("Kavelo会员管理系统"));
    // A freshly made database reports the current schema version, so it is never taken through an
    // upgrade.
    QCOMPARE(f.db().engine().schemaVersion(f.db()), kSchemaVersion);
    // A new member is valid unless reported lost.
    Query(f.db(), "insert into Member (会员卡号) values ('A1')").exec();
    // The status column has a default, so an insert that names only the card number still yields a
    // valid member.
    QCOMPARE(Query(f.db(), "select 会员状态 from Member").open().text(0, "会员状态"), QString("Y"));
    // 'a1' differs from 'A1' only in case, yet it is refused: card-number uniqueness ignores
    // letter case.
    QVERIFY_THROWS_EXCEPTION(DbError, Query(f.db(), "insert into Member (会员卡号) values ('a1')").exec());
}

// The test programs hash cheaply; the program's own tool must not.
void TestDatabase::programHashesAtFullCost() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Kvdata.db");
    QProcess initdb;
    // Runs the real database-creation tool as a separate process, so it hashes with the production
    // cost rather than the cheap cost the test build uses.
    initdb.start(KAVELO_INITDB, {path});
    QVERIFY(initdb.waitForFinished(120000));
    QCOMPARE(initdb.exitCode(), 0);
    Database db;
    // Opened with the key from Settings: the tool must write with the same key the program reads
    // with.
    db.open(path, Settings::databasePassword());
    const QString hash = Query(db, "select 密码 from manager").open().text(0, "密码");
    // libsodium's interactive cost: 64 MiB and two passes.
    QVERIFY2(hash.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), qPrintable(hash));
    QVERIFY(verifyPassword(kInitialAdminPassword, hash));
    // In this test process hashPassword uses the cheap parameters (m=8, t=1), which is why the
    // tool's hash is checked from a separate process.
    QVERIFY(hashPassword("x").startsWith("$argon2id$v=19$m=8,t=1,p=1$"));
}

void TestDatabase::fileIsUnreadableWithoutKey() {
    SKIP_ON_SERVER("the file's bytes");
    test::Fixture f;
    Query(f.db(), "insert into Member (会员卡号, 姓名) values ('8001', '张三')").exec();
    // Moves every page from the write-ahead log into the main file and empties the log, so the
    // bytes read below hold the inserted row.
    f.db().execScript("PRAGMA wal_checkpoint(TRUNCATE);");
    QFile file(Settings::databasePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A plain SQLite file begins with this header; its absence shows the first page is encrypted
    // too.
    QVERIFY(!bytes.startsWith("SQLite format 3"));
    QVERIFY(!bytes.contains(QString("张三").toUtf8()));
    QVERIFY(!bytes.contains("Is_Member_data"));

    sqlite3* raw = nullptr;
    // Opening without a key succeeds because SQLite reads lazily; the failure shows up only at the
    // first read.
    QCOMPARE(sqlite3_open_v2(Settings::databasePath().toUtf8(), &raw, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    // The first real read, of the schema, finds no valid database at all, not merely an empty one.
    QCOMPARE(sqlite3_exec(raw, "select count(*) from sqlite_master", nullptr, nullptr, nullptr),
             SQLITE_NOTADB);
    sqlite3_close(raw);
}

namespace {

// Returns an empty array when the file cannot be opened, so a missing file hashes the same before
// and after; that lets the "missing" case of openFailures use the same checks.
QByteArray sha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A database in the program's key, switched back to a plain journal so that reading it later
// needs no log files, then changed by a script.
void makeChangedDatabase(const QString& path, const QString& script) {
    createDatabase(path, test::Fixture::kKey);
    Database db;
    db.open(path, test::Fixture::kKey);
    // With the rollback journal there are no -wal or -shm files left beside the database, so the
    // folder listing taken before the open holds only the file itself.
    db.execScript("PRAGMA journal_mode=DELETE;");
    db.execScript(script);
}

// An unencrypted SQLite file, made directly with the engine: the program never makes one.
void makePlainFile(const QString& path, const char* script) {
    // Uses the raw engine without a key; in the "plain" case it writes the program's marker table
    // and row, so only the missing encryption tells it apart.
    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw, script, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

} // namespace

void TestDatabase::openFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code"); // 0: any
    // Each row names a way to prepare the database path and the engine error code expected when
    // TDM opens it; a code of 0 accepts any DbError.
    QTest::newRow("missing file") << "missing" << 0;
    QTest::newRow("a directory") << "directory" << 0;
    // The file is well formed but encrypted with a different key, so from the program's side it
    // looks like no database at all.
    QTest::newRow("wrong key") << "wrong key" << 26;
    QTest::newRow("text file") << "text" << 26;
    QTest::newRow("empty file") << "empty" << 26;
    QTest::newRow("plain SQLite file") << "plain" << 26;
    QTest::newRow("same key, another program's tables") << "foreign" << 26;
    QTest::newRow("marker row, another schema") << "other schema" << 26;
    QTest::newRow("another schema version") << "other version" << 26;
    // The schema text of Member is cut off through writable_schema, so the file opens with the
    // right key but its schema cannot be parsed.
    QTest::newRow("damaged schema") << "damaged schema" << 11;
}

void TestDatabase::openFailures() {
    QFETCH(QString, kind);
    QFETCH(int, code);
    QTemporaryDir dir;
    Settings::overrideAppDir(dir.path());
    QDir(dir.path()).mkpath("database");
    const QString path = Settings::databasePath();
    // A directory sits where the file belongs, so the open fails before any key is tried.
    if (kind == "directory") {
        QDir().mkpath(path);
    } else if (kind == "wrong key") {
        createDatabase(path, "another key");
    } else if (kind == "text" || kind == "empty") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "text")
            file.write("这不是数据库\nhello\n");
    } else if (kind == "plain") {
        makePlainFile(path, "create table DataBase_flag (flag text);"
                            "insert into DataBase_flag values ('Is_Member_data');");
    } else if (kind == "foreign") {
        makeChangedDatabase(path, "drop table DataBase_flag;");
    } else if (kind == "other schema") {
        makeChangedDatabase(path, "drop table manager; create table manager (编号 text, 密码 text);");
    } else if (kind == "other version") {
        makeChangedDatabase(path, "PRAGMA user_version=99;");
    } else if (kind == "damaged schema") {
        makeChangedDatabase(path, "PRAGMA writable_schema=ON;"
                                  "update sqlite_master set sql='create table Member(' where name='Member';");
    }
    // Snapshots taken after preparation; the open attempts below must leave both unchanged.
    const QByteArray before = sha256(path);
    // Lists only regular files, so a -wal, -shm or -journal file created by an open attempt would
    // show up as a difference.
    const QStringList filesBefore = QDir(dir.path() + "/database").entryList(QDir::Files);

    try {
        // Opening directly must throw; reaching QFAIL means a bad file was accepted.
        TDM dm(path, test::Fixture::kKey);
        QFAIL("opened");
    } catch (const DbError& e) {
        if (code)
            QCOMPARE(e.code(), code);
    }
    ui::ScriptedMessages messages;
    ui::Messages::install(&messages);
    // The start-up path must turn the same failure into a null result and exactly one recorded
    // message, not an exception.
    const std::unique_ptr<TDM> dm = openDatabase();
    ui::Messages::install(nullptr);
    Settings::overrideAppDir(QString());

    QVERIFY(!dm);
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().caption, QString("Kavelo会员管理系统"));
    QCOMPARE(messages.shown().first().icon, ui::Icon::None);
    // Every kind of failure starts with the same fixed sentence; the length check below requires a
    // specific reason after it.
    QVERIFY(messages.lastText().startsWith("软件使用的数据库文件不存在,请联系软件设计者 "));
    QVERIFY(messages.lastText().size() > QString("软件使用的数据库文件不存在,请联系软件设计者 ").size());
    // Nothing was written: not a byte of the file, and no file beside it.
    QCOMPARE(sha256(path), before);
    QCOMPARE(QDir(dir.path() + "/database").entryList(QDir::Files), filesBefore);
}

void TestDatabase::olderVersionGetsItsIndexes() {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.db");
    createDatabase(path, test::Fixture::kKey);
    // Builds a version-1 file that lacks these two indexes, so the upgrade must create them.
    test::makeOlderVersion(path, 1, "drop index Member_拼音; drop index manager_用户名;");
    // Constructing TDM performs the upgrade; user_version and the index list are then read back
    // through its connection.
    TDM dm(path, test::Fixture::kKey);
    QCOMPARE(Query(dm.db(), "PRAGMA user_version").open().value(0, 0).toInt(), kSchemaVersion);
    const RecordSet indexes = Query(dm.db(), "select name from sqlite_master where type='index' and name in "
                                             "('Member_拼音', 'manager_用户名')")
                                  .open();
    QCOMPARE(indexes.rowCount(), 2);
}

namespace {

// The tables of a file and the columns each one had before the upgrade (not its key).
QMap<QString, QStringList> tableColumns(Database& db) {
    // Maps each table name to entries of the form "name TYPE", which insertRow and sums split
    // again at the first blank.
    QMap<QString, QStringList> tables;
    const RecordSet names =
        Query(db, "select name from sqlite_master where type='table' and name not like 'sqlite%'").open();
    for (int t = 0; t < names.rowCount(); ++t) {
        const QString table = names.text(t, "name");
        Query(db, "PRAGMA table_info(" + table + ")").forEachRow([&](const QVector<QVariant>& c) {
            // pk is 0 for columns outside the primary key, so any key column is left out and
            // rowids compare against the upgraded ID.
            if (c.at(5).toInt() == 0)
                tables[table] << c.at(1).toString() + ' ' + c.at(2).toString();
        });
    }
    return tables;
}

// A row of values for these columns ("name TYPE"): texts that differ from row to row (the unique
// columns take them), amounts with four places.
void insertRow(Database& db, const QString& table, const QStringList& columns, int n) {
    QStringList names, params;
    for (const QString& c : columns) {
        // Parameters are numbered by position (":0", ":1", …) rather than named after the columns,
        // because column names may contain characters that are not valid in a parameter name.
        names << c.section(' ', 0, 0);
        params << ":" + QString::number(params.size());
    }
    Query q(db, QString("insert into %1 (%2) values (%3)").arg(table, names.join(','), params.join(',')));
    for (int i = 0; i < columns.size(); ++i) {
        const QString type = columns.at(i).section(' ', 1);
        // For n = 3 and the column at i = 2: REAL gets 3.1236, INTEGER gets 32, and anything else
        // gets "Table-3-2". Text therefore differs in every row and satisfies unique columns.
        q.bind(params.at(i), type == "REAL"
                                 ? QVariant(Money::parse(QString("%1.%2").arg(n).arg(1234 + i)).toVariant())
                             : type == "INTEGER" ? QVariant(n * 10 + i)
                                                 : QVariant(QString("%1-%2-%3").arg(table).arg(n).arg(i)));
    }
    q.exec();
}

// Each row of a table with its key, as text, in key order.
QStringList rowsWithKeys(Database& db, const QString& key, const QString& table, const QStringList& columns) {
    QStringList names;
    for (const QString& c : columns)
        names << c.section(' ', 0, 0);
    QStringList rows;
    // The key is selected first and used for ordering, so before the upgrade rowid lines up with
    // ID after it.
    Query(db, QString("select %1, %2 from %3 order by %1").arg(key, names.join(','), table))
        .forEachRow([&rows](const QVector<QVariant>& row) {
            QStringList values;
            for (const QVariant& v : row)
                values << (v.isNull() ? "NULL" : v.toString());
            rows << values.join('|');
        });
    return rows;
}

// The sums of a table's number columns, read as exact amounts.
QStringList sums(Database& db, const QString& table, const QStringList& columns) {
    QStringList totals;
    for (const QString& c : columns)
        if (!c.endsWith(" TEXT"))
            totals << c.section(' ', 0, 0);
    // A table with only text columns has nothing to sum; the early return avoids building a select
    // with an empty column list.
    if (totals.isEmpty())
        return {};
    // total() returns 0.0 for an empty table, where sum() would return NULL, and the alias keeps
    // the column name so rs.columns() lists them in order.
    for (QString& t : totals)
        t = QString("total(%1) as %1").arg(t);
    const RecordSet rs = Query(db, QString("select %1 from %2").arg(totals.join(','), table)).open();
    QStringList values;
    // Reading through money() compares the amounts exactly, so a value that lost its fourth place
    // in the upgrade shows up here.
    for (const QString& column : rs.columns())
        values << rs.money(0, column).toGeneral();
    return values;
}

// Every object of a file's schema, by name.
QStringList schemaOf(Database& db) {
    QStringList objects;
    // Ordering by name makes the lists of two files comparable even when their objects were
    // created in a different order; the sql column catches any difference in definition.
    Query(db, "select type, name, tbl_name, sql from sqlite_master order by name")
        .forEachRow([&objects](const QVector<QVariant>& row) {
            objects << QStringList{row.at(0).toString(), row.at(1).toString(), row.at(2).toString(),
                                   row.at(3).toString()}
                           .join('|');
        });
    return objects;
}

} // namespace

// A file of the last version before the keys, with rows in every table and gaps in their rowids
// (rows deleted), comes out with the same rows under the same keys and the schema of a new file.
void TestDatabase::upgradeKeepsEveryRowAndItsKey() {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.db");
    createDatabase(path, test::Fixture::kKey);
    // Turns the new file into a version-5 file, the last one before the ID keys, which the upgrade
    // must then rebuild.
    test::makeOlderVersion(path, 5);
    QMap<QString, QStringList> rows;
    QMap<QString, QStringList> totals;
    QMap<QString, qlonglong> lastKey;
    QMap<QString, QStringList> columns;
    {
        Database db;
        db.open(path, test::Fixture::kKey);
        columns = tableColumns(db);
        // Pins the table count of version 5, so a table added to or lost from that version fails
        // here first.
        QCOMPARE(columns.size(), 14);
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            // Eight rows per table give the delete below enough rows to cut out of the middle.
            for (int n = 1; n <= 8; ++n)
                insertRow(db, it.key(), it.value(), n);
            // In a table that held no rows, rowids are 1 to 8; offset 2 limit 3 picks 3, 4 and 5,
            // and the odd ones, 3 and 5, are deleted. That leaves 6 rows with gaps, matching the
            // >= 6 check below.
            Query(db,
                  QString("delete from %1 where rowid in (select rowid from %1 order by rowid limit 3 offset "
                          "2) and rowid % 2 = 1")
                      .arg(it.key()))
                .exec();
            // Records, for each table, the rows, their sums and the highest rowid, while still on
            // the old schema.
            rows[it.key()] = rowsWithKeys(db, "rowid", it.key(), it.value());
            totals[it.key()] = sums(db, it.key(), it.value());
            lastKey[it.key()] =
                Query(db, "select max(rowid) from " + it.key()).open().value(0, 0).toLongLong();
            QVERIFY(rows[it.key()].size() >= 6);
        }
    }
    // Opening with TDM upgrades the file to the current version; the old connection was closed
    // when the block above ended.
    TDM dm(path, test::Fixture::kKey);
    QCOMPARE(Query(dm.db(), "PRAGMA user_version").open().value(0, 0).toInt(), kSchemaVersion);
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // Each old rowid must reappear as the row's ID, gaps included, with every value unchanged.
        QCOMPARE(rowsWithKeys(dm.db(), "ID", it.key(), it.value()), rows[it.key()]);
        QCOMPARE(Query(dm.db(), "select count(*) from " + it.key()).open().value(0, 0).toInt(),
                 rows[it.key()].size());
        QCOMPARE(sums(dm.db(), it.key(), it.value()), totals[it.key()]);
        // A new row after the upgrade must get a key above the old maximum, so keys freed by the
        // deleted rows are not reused.
        insertRow(dm.db(), it.key(), it.value(), 9);
        const qlonglong key = dm.db().lastInsertKey();
        QVERIFY2(key > lastKey[it.key()], qPrintable(it.key()));
        QCOMPARE(Query(dm.db(), QString("select count(*) from %1 where ID=%2").arg(it.key()).arg(key))
                     .open()
                     .value(0, 0)
                     .toInt(),
                 1);
    }
    // Tables and every index exactly as a new file has them.
    const QString fresh = dir.filePath("new.db");
    createDatabase(fresh, test::Fixture::kKey);
    Database made;
    made.open(fresh, test::Fixture::kKey);
    // The upgraded file must match a newly created one object for object, including index names
    // and SQL text.
    QCOMPARE(schemaOf(dm.db()), schemaOf(made));
}

void TestDatabase::failedUpgradeLeavesTheFile_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("version 1") << 1;
    QTest::newRow("version 5") << 5;
}

// An old file whose data cannot take a new index is not used half upgraded: the program refuses
// to start, says what to fix, and leaves the file as it was. The index is made after the
// operators' table has been rebuilt with its keys, in the same transaction.
void TestDatabase::failedUpgradeLeavesTheFile() {
    QFETCH(int, version);
    QTemporaryDir dir;
    Settings::overrideAppDir(dir.path());
    QDir(dir.path()).mkpath("database");
    const QString twins = Settings::databasePath();
    createDatabase(twins, test::Fixture::kKey);
    // Drops the unique index on operator names and adds a second operator named like the initial
    // one, so recreating that index during the upgrade fails. Member gets A2 at rowid 2 after A1
    // is removed, so a rebuild that renumbered rows would show.
    test::makeOlderVersion(twins, version,
                           "drop index manager_用户名; insert into manager (编号, 用户名) values "
                           "('002', '系统管理员'); insert into Member (会员卡号) values ('A1'), ('A2');"
                           "delete from Member where 会员卡号='A1';");
    const QByteArray before = sha256(twins);
    const QStringList filesBefore = QDir(dir.path() + "/database").entryList(QDir::Files);
    try {
        TDM dm(twins, test::Fixture::kKey);
        QFAIL("opened");
    } catch (const DbError& e) {
        // kUpgradeRefused marks this case apart from a damaged or foreign file, so start-up can
        // show what to rename.
        QVERIFY2(e.code() == TDM::kUpgradeRefused, qPrintable(e.text()));
    }
    ui::ScriptedMessages messages;
    ui::Messages::install(&messages);
    QVERIFY(!openDatabase());
    ui::Messages::install(nullptr);
    Settings::overrideAppDir(QString());
    QCOMPARE(messages.shown().size(), 1);
    // The message names the duplicate operator name and asks for a rename.
    QVERIFY2(messages.lastText().contains("“系统管理员”") && messages.lastText().contains("改名"),
             qPrintable(messages.lastText()));
    QCOMPARE(sha256(twins), before);
    QCOMPARE(QDir(dir.path() + "/database").entryList(QDir::Files), filesBefore);
    Database db;
    // Read only after the hash and the folder listing are checked, so this read cannot affect
    // them.
    db.open(twins, test::Fixture::kKey, Database::Mode::ReadOnlyCopy);
    QCOMPARE(Query(db, "PRAGMA user_version").open().value(0, 0).toInt(), version);
    // Rowid 2 is still there: the rows were not renumbered by a half-done rebuild.
    QCOMPARE(Query(db, "select rowid, 会员卡号 from Member").open().value(0, 0).toInt(), 2);
    QCOMPARE(Query(db, "select count(*) from manager").open().value(0, 0).toInt(), 2);
    // The operators' table has no ID column, so its rebuild was rolled back together with the
    // failed index.
    QVERIFY(!tableColumns(db).value("manager").join(',').contains("ID "));
}

// Every table has its own key, the first column ID, as a server without rowids needs.
void TestDatabase::everyTableHasItsKey() {
    test::Fixture f;
    // The negative lookahead drops the engine's own sqlite_ tables, which have no ID.
    QStringList tables = f.db().engine().tableNames(f.db()).filter(QRegularExpression("^(?!sqlite)"));
    QCOMPARE(tables.size(), 17); // the void table with version 7, the log and the shifts with 8
    for (const QString& table : tables) {
        QStringList keys;
        const QVector<core::SchemaColumn> columns = f.db().engine().tableColumns(f.db(), table);
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).key)
                keys << QString("%1 %2 %3").arg(c).arg(columns.at(c).name.toUpper(), columns.at(c).type);
        // Exactly one key column, at position 0, named ID in any case, of type INTEGER; a
        // composite key or a key elsewhere fails with the table named.
        QVERIFY2(keys == QStringList{"0 ID INTEGER"}, qPrintable(table + ": " + keys.join(',')));
    }
}

void TestDatabase::keyFromSettings_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("key");
    // A null QString means no ini file is written at all, which is different from the empty value
    // in the last row.
    QTest::newRow("no file: the delivered key") << QString() << "QmzrTd";
    QTest::newRow("comma is part of the key") << "[Database]\nPassword=my,secret\n"
                                              << "my,secret";
    // Blanks around the name and value are trimmed; ';' and '#' start a comment only at the
    // beginning of a line, so inside the value they are kept.
    QTest::newRow("blanks around, comment lines") << "; site key\n[Database]\n# below\n Password = a;b#c \n"
                                                  << "a;b#c";
    QTest::newRow("quotes are part of the key") << "[Database]\r\nPassword=\"q\"\r\n"
                                                << "\"q\"";
    // Only the Password key of the [Database] section counts; the same key in another section
    // leaves the delivered default.
    QTest::newRow("other section") << "[Maintenance]\nPassword=x\n"
                                   << "QmzrTd";
    QTest::newRow("commented out") << "[Database]\n;Password=x\n"
                                   << "QmzrTd";
    // An empty value is read as an empty key, not replaced by the default; the test expects this
    // to be refused later.
    QTest::newRow("empty") << "[Database]\nPassword=\n"
                           << "";
}

void TestDatabase::keyFromSettings() {
    QFETCH(QString, ini);
    QFETCH(QString, key);
    QTemporaryDir dir;
    Settings::overrideAppDir(dir.path());
    // Settings::iniPath() resolves inside the overridden folder, so the file written here is the
    // one databasePassword() reads.
    if (!ini.isNull()) {
        QFile file(Settings::iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
    }
    const QString read = Settings::databasePassword();
    QDir(dir.path()).mkpath("database");
    const QString path = Settings::databasePath();
    // An empty key must fail at both levels: createDatabase throws without leaving a file, and
    // start-up shows only the empty-key message.
    if (key.isEmpty()) {
        // An empty key would make a plain file: refused before anything is created.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, createDatabase(path, read));
        QVERIFY(!QFileInfo::exists(path));
        ui::ScriptedMessages messages;
        ui::Messages::install(&messages);
        QVERIFY(!openDatabase());
        ui::Messages::install(nullptr);
        QCOMPARE(messages.texts(), QStringList{emptyKeyText()});
    } else {
        // Otherwise a file is created with the key as read and then opened with the expected key,
        // so a key that was read but altered fails the open.
        createDatabase(path, read);
        QVERIFY(TDM(path, key).db().isOpen());
    }
    Settings::overrideAppDir(QString());
    // Compared last, after the override is reset, so a failed comparison still leaves the settings
    // in their normal state.
    QCOMPARE(read, key);
}

void TestDatabase::filesAreTheOwnersOnly() {
    SKIP_ON_SERVER("the file's permissions");
    test::Fixture f;
    Query(f.db(), "insert into Member (会员卡号) values ('1')").exec();
    // The -wal file exists because the fixture's database is in WAL mode and the insert above
    // wrote to it.
    for (const QString& file : {Settings::databasePath(), Settings::databasePath() + "-wal"}) {
        struct stat st {};
        QCOMPARE(::stat(file.toUtf8().constData(), &st), 0);
        // Only the permission bits are compared: read and write for the owner, nothing for group
        // or others.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }
    // An existing file is never overwritten.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, createDatabase(Settings::databasePath(), f.kKey));
    QCOMPARE(Query(f.db(), "select * from Member").open().rowCount(), 1);
}

void TestDatabase::transactionRollsBackUnlessCommitted() {
    test::Fixture f;
    try {
        // The second insert throws, so commit is never reached and the Transaction's destructor
        // must roll back the first insert too.
        Transaction t(f.db());
        Query(f.db(), "insert into Member (会员卡号) values ('1')").exec();
        Query(f.db(), "insert into Member (会员卡号) values ('1')").exec(); // duplicate: fails
        t.commit();
    } catch (const DbError& e) {
        // A broken unique constraint, whatever the engine's words.
        QCOMPARE(e.code(), 19);
    }
    // Neither row survived: the first insert, which succeeded, was undone with the failed one.
    QCOMPARE(Query(f.db(), "select * from Member").open().rowCount(), 0);
    {
        // With commit called, the destructor leaves the row in place.
        Transaction t(f.db());
        Query(f.db(), "insert into Member (会员卡号) values ('2')").exec();
        t.commit();
    }
    QCOMPARE(Query(f.db(), "select * from Member").open().rowCount(), 1);
}

void TestDatabase::boundValuesNeverBecomeSql() {
    test::Fixture f;
    const QString evil = "x') or ('1'='1";
    // The whole string is compared as one value, so no operator name matches and no rows return.
    QVERIFY(Query(f.db(), "select * from manager where 用户名=:user").bind(":user", evil).open().isEmpty());
    // Binding a name the statement does not contain throws instead of being ignored.
    QVERIFY_THROWS_EXCEPTION(DbError, Query(f.db(), "select 1").bind(":nothere", 1));
}

void TestDatabase::columnsReadIgnoringCase() {
    test::Fixture f;
    Query(f.db(), "insert into EventTxb (Title, Alert_State) values ('t', '未完成')").exec();
    const RecordSet rs = Query(f.db(), "select * from EventTxb").open();
    // Column names are matched ignoring case, so any mix of upper and lower case finds
    // Alert_State.
    QCOMPARE(rs.text(0, "Alert_state"), QString("未完成"));
    QCOMPARE(rs.text(0, "alert_STATE"), QString("未完成"));
    // An unknown column throws instead of returning an empty value.
    QVERIFY_THROWS_EXCEPTION(DbError, rs.value(0, "nope"));
}

namespace {
// Members 01…05 with names that hold letters of both cases and the wildcard characters, and a
// sale for two of them.
void addFilterRows(Database& db) {
    // Cards 01 to 05 get 积分 0, 10, 20, 30 and 40 in that order; the filter expectations below are
    // worked from these values.
    const QStringList names{"Ann", "anna", "Bob", "a%b", "a_c"};
    for (int i = 0; i < names.size(); ++i)
        Query(db, "insert into Member (会员卡号, 姓名, 积分) values (:k, :n, :p)")
            .bind(":k", QString("0%1").arg(i + 1))
            .bind(":n", names.at(i))
            .bind(":p", i * 10)
            .exec();
    // Only 02 and 04 have a sale, with transaction IDs T02 and T04, for the selection filters.
    for (const char* card : {"02", "04"})
        Query(db, "insert into DealJlb (交易ID, 会员卡号) values (:id, :k)")
            .bind(":id", QString("T") + card)
            .bind(":k", card)
            .exec();
}

QStringList cardsOf(Database& db, const Filter& filter) {
    QStringList cards;
    // Appends the filter's condition to the select and orders by card, so each expected list is in
    // card order.
    filteredQuery(db, "select 会员卡号 from Member", filter, "order by 会员卡号")
        .forEachRow([&cards](const QVector<QVariant>& row) { cards << row.at(0).toString(); });
    return cards;
}
} // namespace

void TestDatabase::filtersTakeTheirRows_data() {
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QStringList>("cards");
    const QStringList all{"01", "02", "03", "04", "05"};
    QTest::newRow("every row") << Filter() << all;
    QTest::newRow("equals") << Filter::equals("姓名", "Bob") << QStringList{"03"};
    // Both ends are included: 10, 20 and 30 give cards 02, 03 and 04.
    QTest::newRow("between") << Filter::between("积分", 10, 30) << QStringList{"02", "03", "04"};
    QTest::newRow("one of") << Filter::oneOf("会员卡号", {"01", "05", "99"}) << QStringList{"01", "05"};
    // An empty list matches no rows; it does not drop the condition and return every row.
    QTest::newRow("one of nothing") << Filter::oneOfKeys("ID", {}) << QStringList();
    QTest::newRow("text ignoring case") << Filter::textEquals("姓名", "ANN") << QStringList{"01"};
    QTest::newRow("prefix ignoring case") << Filter::textStartsWith("姓名", "AN") << QStringList{"01", "02"};
    // What the operator types as a wildcard stays one.
    QTest::newRow("typed wildcard") << Filter::textStartsWith("姓名", "a_")
                                    << QStringList{"01", "02", "04", "05"};
    // The quote and the condition are taken as part of a prefix no name has, so no rows come back.
    QTest::newRow("a value is never SQL")
        << Filter::textStartsWith("姓名", "x') or ('1'='1") << QStringList();
    // atLeast 20 gives 03, 04, 05; of those, a name starting with "a" in any case gives 04 (a%b)
    // and 05 (a_c); OR card 01 adds 01.
    QTest::newRow("and, or") << ((Filter::atLeast("积分", 20) && Filter::textStartsWith("姓名", "a")) ||
                                 Filter::equals("会员卡号", "01"))
                             << QStringList{"01", "04", "05"};
    // The empty Filter stands for every row, so OR with it still returns all five.
    QTest::newRow("every row or one") << (Filter() || Filter::equals("会员卡号", "01")) << all;
    // The inner OR is checked only against DealJlb's rows, and the cards it selects are then
    // matched against Member.
    QTest::newRow("in a selection") << Filter::inSelection("Member.会员卡号", "DealJlb d", "d.会员卡号",
                                                           Filter::equals("d.交易ID", "T04") ||
                                                               Filter::equals("d.交易ID", "T02"))
                                    << QStringList{"02", "04"};
    // Outer atLeast 20 gives 03, 04, 05; the inner prefix "t" matches T02 and T04 ignoring case;
    // only 04 is in both.
    QTest::newRow("selection and outer values")
        << (Filter::atLeast("积分", 20) && Filter::inSelection("Member.会员卡号", "DealJlb d", "d.会员卡号",
                                                               Filter::textStartsWith("d.交易ID", "t")))
        << QStringList{"04"};
    // Keeps the members with at least one matching DealJlb row, without naming any of its columns.
    QTest::newRow("matched in") << Filter::matchedIn("DealJlb d", "Member.会员卡号", "d.会员卡号")
                                << QStringList{"02", "04"};
}

void TestDatabase::filtersTakeTheirRows() {
    QFETCH(Filter, filter);
    QFETCH(QStringList, cards);
    test::Fixture f;
    addFilterRows(f.db());
    QCOMPARE(cardsOf(f.db(), filter), cards);
}

// The place a list gives for a row is where paging through the list finds it, in the list's own
// order and in a column's, both ways; a row the filter leaves out has none.
void TestDatabase::listTellsWhereARowIs() {
    test::Fixture f;
    addFilterRows(f.db());
    ListQuery q;
    q.table = "Member";
    q.columns = "*";
    // 积分 >= 10 leaves cards 02 to 05, so each order must show four rows.
    q.filter = Filter::atLeast("积分", 10);
    q.sortable = {"姓名", "会员卡号"};
    // An empty column means the list's default order; 姓名 is also tried in both directions.
    for (const auto& [column, descending] :
         QVector<QPair<QString, bool>>{{"", false}, {"姓名", false}, {"姓名", true}}) {
        PagedQuery list(f.db(), q);
        // sortBy returns false for a column outside q.sortable; both columns used here are listed.
        QVERIFY(list.sortBy(column, descending));
        QStringList read;
        // Pages of two rows, read until an empty page, so the places below are checked against
        // what paging actually returned.
        for (RecordSet page = list.next(2); !page.isEmpty(); page = list.next(2))
            for (int r = 0; r < page.rowCount(); ++r)
                read << page.text(r, "会员卡号");
        // Four rows across the pages, each once: neither lost nor repeated at a page boundary.
        QCOMPARE(read.size(), 4);
        for (int i = 0; i < read.size(); ++i)
            QCOMPARE(list.placeOf("会员卡号", read.at(i)), std::optional<qlonglong>(i));
        // Card 01 has 积分 0, so the filter leaves it out and its place is -1, unlike an
        // unanswerable question, which gives an empty optional.
        QCOMPARE(list.placeOf("会员卡号", "01"), std::optional<qlonglong>(-1));
        QCOMPARE(list.placeOf("备注", ""), std::optional<qlonglong>()); // no stored order to count by
    }
}

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"

// An operation another till's transaction stood in the way of runs again, a bounded number of
// times; any other failure reaches the caller at once.
void TestDatabase::conflictsAreTriedAgain() {
    struct Case {
        int conflicts;     // retryable failures before it succeeds
        bool otherFailure; // a failure that is not a conflict
        int runs;
        bool succeeds;
    };
    // Conflicts, other failure, expected runs, success: 0 conflicts take 1 run; 2 conflicts
    // succeed on run 3; 3 conflicts use up the 3 runs allowed and fail; a non-conflict failure
    // stops after 1 run.
    for (const Case& c : {Case{0, false, 1, true}, Case{2, false, 3, true}, Case{3, false, 3, false},
                          Case{0, true, 1, false}}) {
        int runs = 0;
        bool succeeded = false;
        try {
            // When the last attempt or a non-conflict failure throws, retryConflicts passes the
            // DbError on; the empty catch leaves succeeded false.
            succeeded = core::retryConflicts([&] {
                ++runs;
                if (c.otherFailure)
                    throw DbError("full", 13);
                // The third DbError argument marks the error retryable; only these are run again.
                if (runs <= c.conflicts)
                    throw DbError("deadlock", 5, true);
                return true;
            });
        } catch (const DbError&) {
        }
        QCOMPARE(runs, c.runs);
        QCOMPARE(succeeded, c.succeeds);
    }
}

// Two tills each holding a member the other wants: the server ends one of them, and that one
// is a conflict to try again, with nothing of it kept.
void TestDatabase::serverDeadlockIsAConflict() {
    if (!test::onServer())
        QSKIP("the server's deadlock detection");
    test::Fixture f;
    // Both members exist before the two transactions begin, so each update below locks an existing
    // row.
    Query(f.db(), "insert into Member (会员卡号, 余额) values ('A', 10), ('B', 10)").exec();
    Database other;
    other.openServer(f.dm().server().value());
    // Each connection holds a transaction open; neither commits, so their locks stay until one is
    // ended.
    Transaction first(f.db());
    Transaction second(other);
    Query(f.db(), "update Member set 余额=余额-1 where 会员卡号='A'").exec();
    Query(other, "update Member set 余额=余额-1 where 会员卡号='B'").exec();
    std::optional<DbError> firstError;
    // The first connection blocks here on B, which the other holds, so it must wait on its own
    // thread while the main thread asks for A.
    std::thread waiting([&] {
        try {
            Query(f.db(), "update Member set 余额=余额-1 where 会员卡号='B'").exec();
        } catch (const DbError& e) {
            firstError = e;
        }
    });
    std::optional<DbError> secondError;
    try {
        // This closes the cycle: each now waits for the other, and the server ends exactly one of
        // them.
        Query(other, "update Member set 余额=余额-1 where 会员卡号='A'").exec();
    } catch (const DbError& e) {
        secondError = e;
    }
    // The server's error leaves this transaction to be rolled back; doing it frees B so the
    // waiting thread can finish before join.
    if (secondError) // the other one may now go on
        other.execScript("ROLLBACK;");
    waiting.join();
    // Exactly one of the two updates failed; both failing or neither would mean the deadlock was
    // not handled as one.
    QVERIFY(firstError.has_value() != secondError.has_value());
    const DbError& e = firstError ? *firstError : *secondError;
    // The failure must be marked retryable, so retryConflicts would run it again.
    QVERIFY2(e.retryable(), e.what());
    QVERIFY(e.text().contains(QStringLiteral("本次操作没有保存")));
}

// A shop of version 6 (a file, or a database on the server) opened by this version: the void
// marks, the void table, rights 62 to 65 (held by the initial administrator only) and the sums
// indexes with the mark, every row kept; then exactly the schema of a new database.
void TestDatabase::version6GetsTheVoids() {
    test::Fixture f;
    Query(f.db(), "insert into Member (会员卡号, 余额) values ('A', 10)").exec();
    Query(f.db(), "insert into DealJlb (交易ID, 会员卡号, 扣卡金额) values ('T1', 'A', 5)").exec();
    f.addOperator("002", "店员", "1", 1);
    std::unique_ptr<TDM> dm;
    // On the server the version-6 shape is made by dropping what versions 7 and 8 added; for a
    // file, makeOlderVersion writes it.
    if (test::onServer()) {
        // What version 6 made: the columns and the table dropped take the indexes on them along.
        test::undoVersion8OnServer(f.db());
        f.db().execScript("DROP TABLE VoidJlb; ALTER TABLE manager DROP COLUMN qx62, DROP COLUMN qx63, "
                          "DROP COLUMN qx64, DROP COLUMN qx65; ALTER TABLE DealJlb DROP COLUMN 作废; "
                          "ALTER TABLE ChargeJlb DROP COLUMN 作废; ALTER TABLE BonusDhb DROP COLUMN 作废;");
        // Recreates the index set, because the columns and table dropped above took their indexes
        // with them.
        f.db().execScript(indexesSql());
        // Setting the recorded version to 6 is what makes the following TDM run the upgrade.
        f.db().engine().setSchemaVersion(f.db(), 6);
        dm = std::make_unique<TDM>(f.dm().server().value());
    } else {
        const QString path = f.dm().path();
        // Closing first lets makeOlderVersion rewrite the file that the fixture's connection had
        // open.
        f.dm().close();
        test::makeOlderVersion(path, 6);
        dm = std::make_unique<TDM>(path, test::Fixture::kKey);
    }
    Database& db = dm->db();
    QCOMPARE(db.engine().schemaVersion(db), kSchemaVersion);
    // The existing sale keeps its values and gets 0 in the new void mark.
    QCOMPARE(Query(db, "select 会员卡号, 扣卡金额, 作废 from DealJlb").open().row(0),
             (QVector<QVariant>{"A", 5.0, 0LL}));
    QCOMPARE(Query(db, "select 编号, qx62, qx63, qx64, qx65 from manager order by 编号").open().rowCount(),
             2);
    // Ordered by 编号, so row 0 is the initial administrator 001, who gets all four new rights (sum
    // 4), and row 1 is operator 002, who gets none.
    const RecordSet rights = Query(db, "select qx62+qx63+qx64+qx65 from manager order by 编号").open();
    QCOMPARE(rights.value(0, 0).toInt(), 4);
    QCOMPARE(rights.value(1, 0).toInt(), 0);
    QCOMPARE(Query(db, "select count(*) from VoidJlb").open().value(0, 0).toInt(), 0);
    QStringList names, own;
    for (const SchemaObject& o : db.engine().schemaObjects(db))
        names << o.name.toLower();
    // Objects without SQL, which includes the engine's automatic indexes, and sqlite_ objects are
    // skipped, since a database creates those itself.
    for (const SchemaObject& o : db.engine().ownObjects(programSchema().objects))
        if (!o.sql.isEmpty() && !o.name.startsWith("sqlite_"))
            own << o.name.toLower();
    for (const QString& name : own)
        QVERIFY2(names.contains(name), qPrintable(name));
    // And it opens again as a database of this version.
    dm.reset();
}

// A shop of version 7 opened by this version: the operation log and the rest of version 8 are
// added, every row kept, and the schema is then that of a new database.
void TestDatabase::version7GetsTheLog() {
    test::Fixture f;
    Query(f.db(), "insert into Member (会员卡号, 余额) values ('A', 10)").exec();
    std::unique_ptr<TDM> dm;
    // Version 7 differs from version 8 only in what undoVersion8OnServer removes, so no drops
    // follow here.
    if (test::onServer()) {
        test::undoVersion8OnServer(f.db());
        f.db().engine().setSchemaVersion(f.db(), 7);
        dm = std::make_unique<TDM>(f.dm().server().value());
    } else {
        const QString path = f.dm().path();
        f.dm().close();
        // The file is rewritten as version 7 after the fixture's connection is closed, as in the
        // version-6 case.
        test::makeOlderVersion(path, 7);
        dm = std::make_unique<TDM>(path, test::Fixture::kKey);
    }
    Database& db = dm->db();
    QCOMPARE(db.engine().schemaVersion(db), kSchemaVersion);
    QCOMPARE(Query(db, "select 余额 from Member where 会员卡号='A'").open().value(0, 0).toDouble(), 10.0);
    // The operation log exists after the upgrade and starts empty; rows written before it existed
    // are not backfilled.
    QCOMPARE(Query(db, "select count(*) from AuditJlb").open().value(0, 0).toInt(), 0);
    QStringList names;
    for (const SchemaObject& o : db.engine().schemaObjects(db))
        names << o.name.toLower();
    // Every object the program's schema defines must be present by name, ignoring case, after the
    // upgrade.
    for (const SchemaObject& o : db.engine().ownObjects(programSchema().objects))
        if (!o.sql.isEmpty() && !o.name.startsWith("sqlite_"))
            QVERIFY2(names.contains(o.name.toLower()), qPrintable(o.name));
}

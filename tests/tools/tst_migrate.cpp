/*
 * Runs the kavelo-initdb and kavelo-migrate tools as separate processes against a throwaway server
 * schema and checks what they leave there. makeShop builds an encrypted file shop with the
 * generator. runTool copies a tool into a temporary folder, writes a kavelo.ini naming the server
 * beside it, and feeds the tool its standard input. figures reduces a database to counts and sums,
 * so the file and its server copy compare as one string. init runs before each test, so every test
 * is skipped unless test::onServer() holds.
 */
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Engine.h"
#include "core/TDM.h"
#include "gen/ShopGenerator.h"
#include "support/Fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using core::Query;

namespace {

// The key every generated file is created and opened with, and the one migrate types by default;
// refusesWhatItMustNotCopy types a different one to see the tool refuse.
const QString kKey = QStringLiteral("migrate-key");

// A generated shop in an encrypted file.
QString makeShop(const QTemporaryDir& dir, const std::function<void(core::Database&)>& change = {}) {
    const QString path = dir.filePath(QStringLiteral("Kvdata.db"));
    // The encrypted file is created first, then opened through an ordinary Database so the
    // generator can fill it.
    core::createDatabase(path, kKey);
    core::Database db;
    db.open(path, kKey);
    // Fixed sizes, seed and last day make the same shop on each run; copiesTheShopAndProvesIt
    // expects 120 Member rows and 800 DealJlb rows from these sizes.
    gen::generateShop(db, {120, 800, 20}, 11, QDate(2024, 6, 30));
    // The optional change runs after generation, on the same connection, to plant a row the tool
    // must refuse.
    if (change)
        change(db);
    return path;
}

// The tool as a shop runs it: beside it a kavelo.ini naming the server database, the file's key
// typed on its standard input.
struct Migration {
    // Stays -1 until the process ends; output holds standard output followed by standard error.
    int exitCode = -1;
    QString output;
};
Migration runTool(const char* program, const QTemporaryDir& dir, const core::ServerAddress& server,
                  const QStringList& arguments, const QString& input) {
    // The tool runs from a copy in the test's folder, so the kavelo.ini written below stands
    // beside it as it does in a shop.
    const QString tool = dir.filePath(QFileInfo(QString::fromUtf8(program)).fileName());
    // Copied only once per folder: a second run in the same folder reuses the copy.
    if (!QFile::exists(tool) && !QFile::copy(QString::fromUtf8(program), tool))
        qFatal("cannot copy the tool");
    QFile ini(dir.filePath(QStringLiteral("kavelo.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        qFatal("cannot write kavelo.ini");
    // The database name comes from PGDATABASE, or postgres when it is unset; the schema is the one
    // the test's ServerSchema handed out.
    ini.write(QStringLiteral("[Database]\nEngine=postgresql\nName=%1\nSchema=%2\n")
                  .arg(qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres")), server.schema)
                  .toUtf8());
    ini.close();
    QProcess p;
    p.start(tool, arguments);
    p.write(input.toUtf8());
    // Closing the write channel before waiting gives the tool end of input after the key, instead
    // of leaving it waiting for more.
    p.closeWriteChannel();
    // Two minutes for the whole run; a hang ends the test program with qFatal rather than failing
    // one check.
    if (!p.waitForFinished(120000))
        qFatal("the tool did not end");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

Migration migrate(const QTemporaryDir& dir, const core::ServerAddress& server, const QString& file,
                  const QString& key) {
    // The file path is the only argument, and the key is typed followed by a newline, as at a
    // prompt.
    return runTool(KAVELO_MIGRATE, dir, server, {file}, key + QLatin1Char('\n'));
}

QString figures(core::Database& db) {
    QStringList parts;
    // Amounts are scaled by 10000 and rounded before summing, so fractional money, uses and points
    // compare as whole numbers on both engines; max(ID) checks that the keys came across
    // unchanged.
    for (const char* sql :
         {"select count(*), sum(round(余额*10000)), sum(round(次数*10000)), sum(round(积分*10000)) "
          "from Member",
          "select count(*), sum(round(实收金额*10000)), sum(获得积分) from DealJlb",
          "select count(*), sum(round(数量*10000)) from DealMxb",
          "select count(*), sum(round(充值金额*10000)) from ChargeJlb", "select max(ID) from DealJlb"}) {
        const core::RecordSet rs = Query(db, QString::fromUtf8(sql)).open();
        for (int c = 0; c < rs.columns().size(); ++c)
            parts << QString::number(qlonglong(rs.value(0, c).toDouble()));
    }
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestMigrate : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (!test::onServer())
            QSKIP("copies a file onto a server: runs with KAVELO_TEST_ENGINE=postgresql");
    }
    void initdbMakesTheTablesOnce();
    void copiesTheShopAndProvesIt();
    void refusesWhatItMustNotCopy();
};

// A new shop's tables and first rows, from the settings file's server; never over tables there.
void TestMigrate::initdbMakesTheTablesOnce() {
    QTemporaryDir dir;
    test::ServerSchema schema;
    const Migration made = runTool(KAVELO_INITDB, dir, schema.address(), {"--postgresql"}, QString());
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));
    {
        // Scoped so this connection is closed before the tool runs a second time.
        core::TDM dm(schema.address());
        QCOMPARE(Query(dm.db(), "select 用户名 from manager").open().text(0, "用户名"),
                 QString("系统管理员"));
        // A planted row, so that the second run can be seen to have left the tables alone.
        Query(dm.db(), "insert into Member (会员卡号) values ('1')").exec();
    }
    const Migration again = runTool(KAVELO_INITDB, dir, schema.address(), {"--postgresql"}, QString());
    // Exit code 1 with 已经有表 in the output is the refusal; the Member count of 1 afterwards shows
    // nothing was dropped or filled again.
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.output.contains(QStringLiteral("已经有表")), qPrintable(again.output));
    core::TDM dm(schema.address());
    QCOMPARE(Query(dm.db(), "select count(*) from Member").open().value(0, 0).toInt(), 1);
}

void TestMigrate::copiesTheShopAndProvesIt() {
    QTemporaryDir dir;
    const QString file = makeShop(dir);
    test::ServerSchema schema;
    const Migration m = migrate(dir, schema.address(), file, kKey);
    QVERIFY2(m.exitCode == 0, qPrintable(m.output));
    QVERIFY2(m.output.contains(QStringLiteral("Member：120 行")), qPrintable(m.output));
    QVERIFY2(m.output.contains(QStringLiteral("DealJlb：800 行")), qPrintable(m.output));

    core::Database source;
    source.open(file, kKey);
    core::TDM server(schema.address());
    // Counts and sums of balances, uses, points, sales and recharges must match exactly between
    // the source file and the server.
    QCOMPARE(figures(server.db()), figures(source));
    // New rows take keys after the copied ones.
    const qlonglong last = Query(server.db(), "select max(ID) from DealJlb").open().value(0, 0).toLongLong();
    Query(server.db(), "insert into DealJlb (交易ID) values ('new')").exec();
    // After the copy, the server's key sequence must continue from the largest copied ID, or the
    // new row would take a key a copied row already has.
    QCOMPARE(server.db().lastInsertKey(), last + 1);

    // Once there, never again over it.
    const Migration again = migrate(dir, schema.address(), file, kKey);
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.output.contains(QStringLiteral("已经有表")), qPrintable(again.output));
}

void TestMigrate::refusesWhatItMustNotCopy() {
    QTemporaryDir dir;
    // A balance the server's money column cannot hold: the copy fails at that row, after the
    // tables before it were copied.
    const QString file = makeShop(dir, [](core::Database& db) {
        // The last member's balance set to 1e12, the value the server's money column cannot hold.
        Query(db, "update Member set 余额=1e12 where ID=(select max(ID) from Member)").exec();
    });
    test::ServerSchema schema;
    const Migration tooLarge = migrate(dir, schema.address(), file, kKey);
    QCOMPARE(tooLarge.exitCode, 1);
    core::Database server;
    server.openServer(schema.address());
    // Although the copy failed part way, the server lists no tables at all afterwards.
    QCOMPARE(server.engine().tableNames(server), QStringList{});

    // The same file against an empty server, but with the wrong key: the tool must fail and create
    // nothing.
    const Migration wrongKey = migrate(dir, schema.address(), file, QStringLiteral("not the key"));
    QCOMPARE(wrongKey.exitCode, 1);
    QCOMPARE(server.engine().tableNames(server), QStringList{});
}

QTEST_GUILESS_MAIN(TestMigrate)
#include "tst_migrate.moc"

#include "support/OlderFiles.h"

#include "core/Database.h"
#include "support/Fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace test {

namespace {

const QString kAddedKey = QStringLiteral("    ID INTEGER PRIMARY KEY,\n");

// Each CREATE TABLE statement of the program's schema file that has the added key line, as it
// was before: the same text without that line. Read from the file itself, not through the code
// under test.
QStringList tablesBeforeKeys() {
    QFile file(QStringLiteral(KAVELO_SCHEMA_FILE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", KAVELO_SCHEMA_FILE);
    static const QRegularExpression createTable(QStringLiteral("CREATE TABLE \\w+ \\(\n.*?\n\\)"),
                                                QRegularExpression::DotMatchesEverythingOption);
    QStringList before;
    for (auto it = createTable.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) {
        const QString statement = it.next().captured();
        if (statement.contains(kAddedKey))
            before << QString(statement).remove(kAddedKey);
    }
    return before;
}

// The values of one column of a result.
QStringList column(core::Database& db, const QString& sql, int at = 0) {
    QStringList values;
    core::Query(db, sql).forEachRow(
        [&values, at](const QVector<QVariant>& row) { values << row.at(at).toString(); });
    return values;
}

} // namespace

void makeOlderVersion(const QString& path, int version, const QString& script) {
    core::Database db;
    db.open(path, Fixture::kKey);
    db.execScript(QStringLiteral("PRAGMA journal_mode=DELETE; BEGIN;"));
    for (const QString& create : tablesBeforeKeys()) {
        const QString table = create.section(QLatin1Char(' '), 2, 2);
        const QStringList indexes =
            column(db, QStringLiteral("select sql from sqlite_master where type='index' and sql is not null "
                                      "and tbl_name='%1'")
                           .arg(table));
        QStringList columns = column(db, QStringLiteral("PRAGMA table_info(%1)").arg(table), 1);
        columns.removeAll(QStringLiteral("ID"));
        const QString list = columns.join(QLatin1Char(','));
        db.execScript(QStringLiteral("ALTER TABLE \"%1\" RENAME TO old_%1; %2; INSERT INTO \"%1\" (rowid,%3) "
                                     "SELECT ID,%3 FROM old_%1; DROP TABLE old_%1;")
                          .arg(table, create, list));
        for (const QString& index : indexes)
            db.execScript(index + QLatin1Char(';'));
    }
    db.execScript(QStringLiteral("COMMIT;"));
    if (!script.isEmpty())
        db.execScript(script);
    db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(version));
}

} // namespace test

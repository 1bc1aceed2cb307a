#include "support/OlderFiles.h"

#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Engine.h"
#include "support/Fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace test {

namespace {

const QString kAddedKey = QStringLiteral("    ID INTEGER PRIMARY KEY,\n");

QString fileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The CREATE TABLE statements of the program's schema file as a version left them: version 6
// made them as the file writes them (version 7 added columns and a table with statements of its
// own); before 6, those with the added key line lacked it. Read from the files themselves, not
// through the code under test.
QStringList tablesOfVersion(int version) {
    static const QRegularExpression createTable(QStringLiteral("CREATE TABLE \\w+ \\(\n.*?\n\\)"),
                                                QRegularExpression::DotMatchesEverythingOption);
    QStringList tables;
    for (auto it = createTable.globalMatch(fileText(QStringLiteral(KAVELO_SCHEMA_FILE))); it.hasNext();) {
        QString statement = it.next().captured();
        if (version < 6)
            statement.remove(kAddedKey);
        tables << statement;
    }
    return tables;
}

// The indexes of version 6: those of the schema file and all of indexes.sql beside it.
QString indexesOfVersion6() {
    QStringList statements;
    for (const QString& line : fileText(QStringLiteral(KAVELO_SCHEMA_FILE)).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("CREATE INDEX")))
            statements << line;
    QString indexes = QStringLiteral(KAVELO_SCHEMA_FILE);
    indexes.replace(QStringLiteral("schema.sql"), QStringLiteral("indexes.sql"));
    return statements.join(QLatin1Char('\n')) + QLatin1Char('\n') + fileText(indexes);
}

// The values of one column of a result.
QStringList column(core::Database& db, const QString& sql, int at = 0) {
    QStringList values;
    core::Query(db, sql).forEachRow(
        [&values, at](const QVector<QVariant>& row) { values << row.at(at).toString(); });
    return values;
}

} // namespace

QString undoVersion8Script() {
    QString schema8 = QStringLiteral(KAVELO_SCHEMA_FILE);
    schema8.replace(QStringLiteral("schema.sql"), QStringLiteral("schema8.sql"));
    const QString text = fileText(schema8);
    // Names up to the next blank: \w is ASCII only here, and the names are Chinese.
    static const QRegularExpression index(QStringLiteral("CREATE (?:UNIQUE )?INDEX (\\S+)"));
    static const QRegularExpression column(QStringLiteral("ALTER TABLE (\\S+) ADD COLUMN\\s+(\\S+)"));
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (\\S+)"));
    QStringList undo;
    for (auto it = index.globalMatch(text); it.hasNext();)
        undo << QStringLiteral("DROP INDEX %1;").arg(it.next().captured(1));
    for (auto it = column.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        undo << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;").arg(m.captured(1), m.captured(2));
    }
    for (auto it = table.globalMatch(text); it.hasNext();)
        undo << QStringLiteral("DROP TABLE %1;").arg(it.next().captured(1));
    return undo.join(QLatin1Char('\n'));
}

void undoVersion8OnServer(core::Database& db) {
    db.execScript(undoVersion8Script());
    QSet<QString> before;
    for (const core::SchemaObject& o :
         db.engine().ownObjects(core::programSchema(core::kVoidSchemaVersion).objects))
        before << o.name;
    for (const core::SchemaObject& o : db.engine().ownObjects(core::programSchema().objects))
        if (o.type == QLatin1String("index") && !before.contains(o.name))
            db.execScript(QStringLiteral("DROP INDEX IF EXISTS %1;").arg(core::quoteIdentifier(o.name)));
}

void makeOlderVersion(const QString& path, int version, const QString& script) {
    core::Database db;
    db.open(path, Fixture::kKey);
    db.execScript(QStringLiteral("PRAGMA journal_mode=DELETE; BEGIN;"));
    db.execScript(undoVersion8Script());
    if (version >= 7) {
        db.execScript(QStringLiteral("COMMIT;"));
        if (!script.isEmpty())
            db.execScript(script);
        db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(version));
        return;
    }
    // Every table made again as that version made it, with the columns it had then; each row
    // keeps its key (as its rowid where the table had no key column yet).
    for (const QString& create : tablesOfVersion(version)) {
        const QString table = create.section(QLatin1Char(' '), 2, 2);
        const QStringList had = column(db, QStringLiteral("PRAGMA table_info(%1)").arg(table), 1);
        db.execScript(QStringLiteral("ALTER TABLE \"%1\" RENAME TO old_%1; %2;").arg(table, create));
        QStringList columns;
        for (const QString& c : column(db, QStringLiteral("PRAGMA table_info(%1)").arg(table), 1))
            if (c != QLatin1String("ID") && had.contains(c))
                columns << c;
        const QString list = columns.join(QLatin1Char(','));
        db.execScript(
            QStringLiteral("INSERT INTO \"%1\" (rowid,%2) SELECT ID,%2 FROM old_%1; DROP TABLE old_%1;")
                .arg(table, list));
    }
    db.execScript(QStringLiteral("DROP TABLE VoidJlb;"));
    db.execScript(indexesOfVersion6());
    db.execScript(QStringLiteral("COMMIT;"));
    if (!script.isEmpty())
        db.execScript(script);
    db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(version));
}

} // namespace test

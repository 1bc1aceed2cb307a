#include "support/OlderFiles.h"

#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Engine.h"
#include "support/Fixture.h"

#include <QFile>
#include <QMap>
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
    // Names hold Chinese characters: \S, not \w (ASCII only here).
    static const QRegularExpression index(QStringLiteral("CREATE (?:UNIQUE )?INDEX (\\S+)"));
    static const QRegularExpression redefined(QStringLiteral("DROP INDEX (\\S+);"));
    static const QRegularExpression column(QStringLiteral("ALTER TABLE (\\S+) ADD COLUMN\\s+(\\S+)"));
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (\\S+)"));
    QStringList undo;
    for (auto it = index.globalMatch(text); it.hasNext();)
        undo << QStringLiteral("DROP INDEX %1;").arg(it.next().captured(1));
    // The server's pattern index beside an index of version 8 that leads with a text column no
    // earlier index led with (on the file there is none: IF EXISTS).
    static const QRegularExpression leading(
        QStringLiteral("CREATE (?:UNIQUE )?INDEX (?:IF NOT EXISTS )?\\S+ ON (\\w+)\\((\\S+?)[,)]"));
    QSet<QString> ledBefore;
    for (const QString& name :
         {QStringLiteral("schema.sql"), QStringLiteral("indexes.sql"), QStringLiteral("schema7.sql")}) {
        QString path = schema8;
        for (auto it = leading.globalMatch(fileText(path.replace(QStringLiteral("schema8.sql"), name)));
             it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ledBefore << (m.captured(1) + QLatin1Char('_') + m.captured(2)).toLower();
        }
    }
    for (auto it = leading.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString led = (m.captured(1) + QLatin1Char('_') + m.captured(2)).toLower();
        if (!ledBefore.contains(led))
            undo << QStringLiteral("DROP INDEX IF EXISTS %1_like;").arg(led);
    }
    // An index version 8 made again is made as version 7 left it.
    QString earlier = schema8;
    const QString schema7 =
        fileText(earlier.replace(QStringLiteral("schema8.sql"), QStringLiteral("schema7.sql")));
    for (auto it = redefined.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        const QRegularExpression made(
            QStringLiteral("^CREATE INDEX %1 ON .*;$").arg(QRegularExpression::escape(name)),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = made.match(schema7);
        if (m.hasMatch())
            undo << m.captured(0);
    }
    for (auto it = column.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        undo << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;").arg(m.captured(1), m.captured(2));
    }
    for (auto it = table.globalMatch(text); it.hasNext();)
        undo << QStringLiteral("DROP TABLE %1;").arg(it.next().captured(1));
    return undo.join(QLatin1Char('\n'));
}

namespace {

QString schemaFile(const QString& name) {
    QString path = QStringLiteral(KAVELO_SCHEMA_FILE);
    return fileText(path.replace(QStringLiteral("schema.sql"), name));
}

// The tables version 8 added columns to.
QStringList tablesWithVersion8Columns() {
    static const QRegularExpression column(QStringLiteral("ALTER TABLE (\\S+) ADD COLUMN"));
    QStringList tables;
    for (auto it = column.globalMatch(schemaFile(QStringLiteral("schema8.sql"))); it.hasNext();)
        tables << it.next().captured(1);
    tables.removeDuplicates();
    return tables;
}

// The file engine cannot drop a column: a table version 8 added columns to is made again as
// version 7 left it (schema.sql's table with the columns schema7.sql added, and the indexes of
// both on it), every row keeping its key.
void rebuildAsVersion7(core::Database& db, const QString& table) {
    QString create;
    for (const QString& statement : tablesOfVersion(6))
        if (statement.section(QLatin1Char(' '), 2, 2) == table)
            create = statement;
    const QString schema7 = schemaFile(QStringLiteral("schema7.sql"));
    const QRegularExpression added(
        QStringLiteral("^ALTER TABLE %1 ADD COLUMN\\s+[^;]*;").arg(QRegularExpression::escape(table)),
        QRegularExpression::MultilineOption);
    QStringList statements{create + QLatin1Char(';')};
    for (auto it = added.globalMatch(schema7); it.hasNext();)
        statements << it.next().captured();
    const QStringList had = column(db, QStringLiteral("PRAGMA table_info(%1)").arg(table), 1);
    db.execScript(
        QStringLiteral("ALTER TABLE \"%1\" RENAME TO old_%1; %2").arg(table, statements.join('\n')));
    QStringList columns;
    for (const QString& c : column(db, QStringLiteral("PRAGMA table_info(%1)").arg(table), 1))
        if (had.contains(c))
            columns << c;
    db.execScript(QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %2 FROM old_%1; DROP TABLE old_%1;")
                      .arg(table, columns.join(QLatin1Char(','))));
    // Its indexes, the last definition of each name (version 7 made some again).
    const QRegularExpression index(
        QStringLiteral("^CREATE (?:UNIQUE )?INDEX (?:IF NOT EXISTS )?(\\S+) ON %1\\(.*;$")
            .arg(QRegularExpression::escape(table)),
        QRegularExpression::MultilineOption);
    QMap<QString, QString> made;
    for (const QString& text : {indexesOfVersion6(), schema7})
        for (auto it = index.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            made.insert(m.captured(1), m.captured(0));
        }
    for (const QString& statement : made)
        db.execScript(statement);
}

} // namespace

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
    QStringList undo = undoVersion8Script().split(QLatin1Char('\n'));
    undo.removeIf(
        [](const QString& statement) { return statement.contains(QLatin1String(" DROP COLUMN ")); });
    db.execScript(undo.join(QLatin1Char('\n')));
    if (version >= 7) {
        for (const QString& table : tablesWithVersion8Columns())
            rebuildAsVersion7(db, table);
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

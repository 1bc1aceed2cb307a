/*
 * Copies every table of the program's schema from one database into an empty server database
 * inside one server transaction, and checks each copy before committing. For each table it counts
 * the source rows, streams them in ID order and sends them in multi-row inserts of kRowsPerInsert
 * rows, reporting progress after each batch and at the table's end. It then compares a fingerprint
 * of the row count and scaled column sums on both sides and throws on the first difference. After
 * the last table it sets the schema version and commits.
 */
#include "core/ServerMigration.h"

#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Engine.h"

#include <stdexcept>

namespace core {

namespace {

// Rows per insert: a few hundred rows per round trip, well under the server's limit on the
// number of parameters of one statement.
constexpr int kRowsPerInsert = 200;

// The select from the source and the insert into the server both use this list, so the values of a
// row line up with the columns by position.
QString columnList(const SchemaTable& table) {
    QStringList names;
    for (const SchemaColumn& c : table.columns)
        names << quoteIdentifier(c.name);
    return names.join(QStringLiteral(", "));
}

void insertRows(Database& server, const SchemaTable& table, const QVector<QVector<QVariant>>& rows) {
    // An insert with no tuples is not valid SQL, so an empty table or an empty final batch sends
    // nothing.
    if (rows.isEmpty())
        return;
    QStringList tuples;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList values;
        for (int c = 0; c < table.columns.size(); ++c)
            values << QStringLiteral(":v%1_%2").arg(r).arg(c);
        tuples << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    Query insert(server,
                 QStringLiteral("insert into %1 (%2) values %3")
                     .arg(quoteIdentifier(table.name), columnList(table), tuples.join(QStringLiteral(", "))));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < table.columns.size(); ++c)
            insert.bind(QStringLiteral(":v%1_%2").arg(r).arg(c), rows.at(r).at(c));
    insert.exec();
}

// The row count and, for each number column, the sum of its values in ten-thousandths, each
// rounded to a whole: the same figures on either engine when the copy holds every value
// exactly (the source's binary noise below the fourth place is not part of a value).
QVector<QVariant> fingerprint(Database& db, const SchemaTable& table, QStringList* names) {
    QStringList parts{QStringLiteral("count(*)")};
    names->clear();
    *names << QStringLiteral("行数");
    for (const SchemaColumn& c : table.columns) {
        if (c.type == QLatin1String("TEXT"))
            continue;
        // A value of 12.34 adds 123400 to the sum, and coalesce makes an empty table sum to 0
        // instead of null.
        parts << QStringLiteral("coalesce(sum(round(%1*10000)), 0)").arg(quoteIdentifier(c.name));
        *names << c.name;
    }
    const RecordSet rs = Query(db, QStringLiteral("select %1 from %2")
                                       .arg(parts.join(QStringLiteral(", ")), quoteIdentifier(table.name)))
                             .open();
    QVector<QVariant> values;
    for (int i = 0; i < rs.columns().size(); ++i)
        values << QVariant(qlonglong(rs.value(0, i).toDouble()));
    return values;
}

} // namespace

MigrationReport migrateToServer(Database& source, Database& server, const MigrationProgress& progress) {
    // Any table already on the server stops the copy before the transaction begins.
    if (!server.engine().tableNames(server).isEmpty())
        throw std::runtime_error("服务器上的数据库中已经有表，不会向其中复制。请使用一个新建的空数据库。");
    MigrationReport report;
    Transaction t(server);
    server.engine().createSchema(server, programSchema().objects);
    for (const SchemaTable& table : programSchema().tables) {
        const QString name = quoteIdentifier(table.name);
        const qint64 total =
            Query(source, QStringLiteral("select count(*) from ") + name).open().value(0, 0).toLongLong();
        qint64 done = 0;
        QVector<QVector<QVariant>> batch;
        Query(source, QStringLiteral("select %1 from %2 order by ID").arg(columnList(table), name))
            .forEachRow([&](const QVector<QVariant>& row) {
                batch << row;
                if (batch.size() == kRowsPerInsert) {
                    insertRows(server, table, batch);
                    done += batch.size();
                    batch.clear();
                    if (progress)
                        progress(table.name, done, total);
                }
            });
        // The last batch of fewer than 200 rows goes here, and progress is called once more, so
        // even an empty table reports 0 of 0.
        insertRows(server, table, batch);
        done += batch.size();
        if (progress)
            progress(table.name, done, total);
        server.engine().continueKeysAfterCopy(server, table.name);

        QStringList columns;
        const QVector<QVariant> before = fingerprint(source, table, &columns);
        // The second call fills columns again with the same names, because both calls read the
        // same schema table; the names label the first differing figure in the message.
        const QVector<QVariant> after = fingerprint(server, table, &columns);
        for (int i = 0; i < before.size(); ++i)
            if (before.at(i) != after.at(i))
                throw std::runtime_error(
                    QStringLiteral(
                        "复制后的表 %1 与原文件不符（%2：原文件 %3，服务器 %4），没有保存任何数据。")
                        .arg(table.name, columns.at(i), before.at(i).toString(), after.at(i).toString())
                        .toStdString());
        // columns.size() - 1 leaves out the row count, which is the first entry.
        report.tables << QStringLiteral("%1：%2 行，%3 个数字列的合计相同")
                             .arg(table.name)
                             .arg(done)
                             .arg(columns.size() - 1);
    }
    // The copy carries the source's own version mark, which is the program's.
    server.engine().setSchemaVersion(server, kSchemaVersion);
    // This is reached only after every table has matched; any exception above leaves before the
    // commit.
    t.commit();
    return report;
}

} // namespace core

#include "core/DatabaseSetup.h"

#include "core/Database.h"
#include "core/Files.h"
#include "core/OperatorStore.h"
#include "core/Permissions.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

// Resources of a static library must be registered by hand.
static void initResources() {
    Q_INIT_RESOURCE(kavelo);
}

namespace core {

namespace {
QString resourceText(const QString& name) {
    initResources();
    QFile f(QStringLiteral(":/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(name.toStdString() + " missing from the resources");
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString schemaSql() {
    return resourceText(QStringLiteral("schema.sql"));
}

QString indexesSql() {
    return resourceText(QStringLiteral("indexes.sql"));
}

QString schema7Sql() {
    return resourceText(QStringLiteral("schema7.sql"));
}

QString schema8Sql() {
    return resourceText(QStringLiteral("schema8.sql"));
}

namespace {
ProgramSchema readProgramSchema(int version) {
    Database memory;
    memory.openMemory();
    memory.execScript(schemaSql());
    memory.execScript(indexesSql());
    if (version >= kVoidSchemaVersion)
        memory.execScript(schema7Sql());
    if (version >= kAuditSchemaVersion)
        memory.execScript(schema8Sql());
    ProgramSchema s;
    s.objects = memory.engine().schemaObjects(memory);
    for (const SchemaObject& o : s.objects)
        if (o.type == QLatin1String("table") && !o.name.startsWith(QLatin1String("sqlite_")))
            s.tables.append({o.name, memory.engine().tableColumns(memory, o.name)});
    return s;
}
} // namespace

const ProgramSchema& programSchema(int version) {
    static const ProgramSchema current = readProgramSchema(kSchemaVersion);
    static const ProgramSchema version7 = readProgramSchema(kVoidSchemaVersion);
    static const ProgramSchema version6 = readProgramSchema(kKeyedSchemaVersion);
    if (version < kVoidSchemaVersion)
        return version6;
    return version < kAuditSchemaVersion ? version7 : current;
}

namespace {
// The key column as version 6 put it first in a table: ChargeJlb's own, older key goes on with
// AUTOINCREMENT and so does not match.
const QRegularExpression& addedKey() {
    static const QRegularExpression key(QStringLiteral("\\(\\s*ID\\s+INTEGER\\s+PRIMARY\\s+KEY\\s*,"));
    return key;
}
} // namespace

bool keyAddedWithVersion6(const QString& createTable) {
    return addedKey().match(createTable).hasMatch();
}

QString tableBeforeVersion6(const QString& createTable) {
    QString before = createTable;
    return before.replace(addedKey(), QStringLiteral("("));
}

namespace {

// Gives each table of an older file its key column: the old table steps aside under another name,
// the new one is made by the program's own statement (so its definition reads exactly as in a new
// file), every row is copied with its engine row key as its ID, and the old table goes with its indexes,
// which are then made again. Rows keep their keys: whatever held a row key still finds its row.
void addKeyColumns(Database& db) {
    const ProgramSchema& own = programSchema(kKeyedSchemaVersion);
    for (const SchemaTable& table : own.tables) {
        const auto made =
            std::find_if(own.objects.cbegin(), own.objects.cend(), [&table](const SchemaObject& o) {
                return o.type == QLatin1String("table") && o.name == table.name;
            });
        if (made == own.objects.cend() || !keyAddedWithVersion6(made->sql))
            continue;
        QStringList columns;
        for (const SchemaColumn& c : table.columns)
            if (!c.key)
                columns << c.name;
        const QString old = table.name + QStringLiteral("_before_key");
        db.execScript(QStringLiteral("ALTER TABLE %1 RENAME TO %2;")
                          .arg(quoteIdentifier(table.name), quoteIdentifier(old)));
        db.execScript(made->sql + QLatin1Char(';'));
        db.engine().copyKeepingRowKeys(db, table.name, old, columns);
        db.execScript(QStringLiteral("DROP TABLE %1;").arg(quoteIdentifier(old)));
        for (const SchemaObject& o : own.objects)
            if (o.type == QLatin1String("index") && !o.sql.isEmpty() && o.table == table.name)
                db.execScript(o.sql + QLatin1Char(';'));
    }
}

// What the program makes and the database lacks (the indexes added since its version; on a
// server, the search indexes of the tables added).
void createMissingObjects(Database& db) {
    QSet<QString> present;
    for (const SchemaObject& o : db.engine().schemaObjects(db))
        present << o.name.toLower();
    for (const SchemaObject& o : db.engine().ownObjects(programSchema().objects))
        if (!o.sql.isEmpty() && !o.name.startsWith(QLatin1String("sqlite_")) &&
            !present.contains(o.name.toLower()))
            db.execScript(o.sql + QLatin1Char(';'));
}

} // namespace

bool upgradeSchema(Database& db) {
    try {
        Transaction t(db);
        const int version = db.engine().schemaVersion(db);
        if (version < kKeyedSchemaVersion)
            addKeyColumns(db);
        if (version < kVoidSchemaVersion) {
            // The indexes of version 6 first: version 7 redefines some of them.
            db.execScript(indexesSql());
            db.execScript(db.engine().ownStatements(schema7Sql()));
        }
        if (version < kAuditSchemaVersion)
            db.execScript(db.engine().ownStatements(schema8Sql()));
        createMissingObjects(db);
        db.engine().setSchemaVersion(db, kSchemaVersion);
        t.commit();
        return true;
    } catch (const DbError&) {
        // For example two operators of one name in an old file: the unique index cannot be made.
        return false;
    }
}

namespace {
// What a new database holds before the first operator logs in.
void fillInitialRows(Database& db) {
    OperatorFields admin;
    admin.number = kBuiltInAdminNumber;
    admin.userName = QStringLiteral("系统管理员");
    admin.password = kInitialAdminPassword;
    admin.kind = OperatorKind::Administrator;
    admin.remark = QStringLiteral("系统默认管理员");
    admin.rights = QVector<bool>(kPermissionCount, true);
    insertFirstOperator(db, admin);

    Query(db, QStringLiteral("insert into MemberFlb (分类名称, 折扣率) values ('普通会员', 1)")).exec();
    // One point per yuan spent; a point is worth one fen on conversion. Title in blue (stored as
    // 0x00BBGGRR), 宋体, bold.
    Query(db, QStringLiteral(
                  "insert into Sys_Info (用户名称, 积分比率, 兑换金额, ModiFy_Jf, ModiFy_Jg, ModiFy_Zk, "
                  "PicPath, Show_Flag, Font_Name, Font_Color, Font_Size, Font_Style) values "
                  "('Kavelo会员管理系统', 1, 0.01, 0, 0, 0, '', 1, '宋体', 16711680, 48, 3)"))
        .exec();
    Query(db, QStringLiteral("insert into DataBase_flag (flag) values ('Is_Member_data')")).exec();
    db.engine().setSchemaVersion(db, kSchemaVersion);
}

void fillNewDatabase(const QString& path, const QString& key) {
    Database db;
    db.open(path, key, Database::Mode::CreateNew);
    Transaction t(db);
    db.engine().createSchema(db, programSchema().objects);
    fillInitialRows(db);
    t.commit();
}
} // namespace

void createDatabase(const QString& path, const QString& key) {
    // Refused before anything exists on disk: an empty key would make a plain, unencrypted file.
    if (key.isEmpty())
        throw std::runtime_error(
            "数据库密码（kavelo.ini 的 Database/Password）为空，不会创建未加密的数据库文件。");
    createOwnerOnlyFile(path);
    try {
        fillNewDatabase(path, key);
    } catch (...) {
        removeDatabaseFiles(path);
        throw;
    }
}

void createServerDatabase(const ServerAddress& address) {
    Database db;
    db.openServer(address);
    // Only into an empty database: never over a shop's tables, nor beside another program's.
    const QStringList tables = db.engine().tableNames(db);
    if (!tables.isEmpty())
        throw std::runtime_error(
            QStringLiteral(
                "数据库 %1 中已经有表（%2 等），不会在其中创建会员数据库。请使用一个新建的空数据库。")
                .arg(address.name, tables.first())
                .toStdString());
    Transaction t(db);
    db.engine().createSchema(db, programSchema().objects);
    fillInitialRows(db);
    t.commit();
}

} // namespace core

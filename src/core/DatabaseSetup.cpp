#include "core/DatabaseSetup.h"

#include "core/Database.h"
#include "core/Files.h"
#include "core/OperatorStore.h"
#include "core/Permissions.h"

#include <QFile>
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

bool upgradeSchema(Database& db) {
    try {
        Transaction t(db);
        db.execScript(indexesSql());
        db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(kSchemaVersion));
        t.commit();
        return true;
    } catch (const DbError&) {
        // For example two operators of one name in an old file: the unique index cannot be made.
        return false;
    }
}

namespace {
void fillNewDatabase(const QString& path, const QString& key) {
    Database db;
    db.open(path, key, Database::Mode::CreateNew);
    Transaction t(db);
    db.execScript(schemaSql());
    db.execScript(indexesSql());

    OperatorFields admin;
    admin.number = kBuiltInAdminNumber;
    admin.userName = QStringLiteral("系统管理员");
    admin.password = kInitialAdminPassword;
    admin.kind = OperatorKind::Administrator;
    admin.remark = QStringLiteral("系统默认管理员");
    admin.rights = QVector<bool>(kPermissionCount, true);
    insertOperator(db, admin);

    Query(db, QStringLiteral("insert into MemberFlb (分类名称, 折扣率) values ('普通会员', 1)")).exec();
    // One point per yuan spent; a point is worth one fen on conversion. Title in blue (stored as
    // 0x00BBGGRR), 宋体, bold.
    Query(db, QStringLiteral(
                  "insert into Sys_Info (用户名称, 积分比率, 兑换金额, ModiFy_Jf, ModiFy_Jg, ModiFy_Zk, "
                  "PicPath, Show_Flag, Font_Name, Font_Color, Font_Size, Font_Style) values "
                  "('Kavelo会员管理系统', 1, 0.01, 0, 0, 0, '', 1, '宋体', 16711680, 48, 3)"))
        .exec();
    Query(db, QStringLiteral("insert into DataBase_flag (flag) values ('Is_Member_data')")).exec();
    db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(kSchemaVersion));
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

} // namespace core

#include "core/DatabaseSetup.h"

#include "core/Database.h"
#include "core/Password.h"
#include "core/Permissions.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

// Resources of a static library must be registered by hand.
static void initResources() {
    Q_INIT_RESOURCE(kavelo);
}

namespace core {

QString schemaSql() {
    initResources();
    QFile f(QStringLiteral(":/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema.sql missing from the resources");
    return QString::fromUtf8(f.readAll());
}

void createDatabase(const QString& path, const QString& key) {
    if (QFileInfo::exists(path))
        throw std::runtime_error(QStringLiteral("文件已存在，不会覆盖：%1").arg(path).toStdString());
    Database db;
    db.open(path, key, Database::Mode::CreateNew);
    Transaction t(db);
    db.execScript(schemaSql());

    QStringList columns{QStringLiteral("编号"), QStringLiteral("用户名"), QStringLiteral("密码"),
                        QStringLiteral("类别"), QStringLiteral("备注")};
    QStringList params{QStringLiteral(":bh"), QStringLiteral(":user"), QStringLiteral(":pass"),
                       QStringLiteral(":lb"), QStringLiteral(":bz")};
    for (int id = 1; id <= kPermissionCount; ++id) {
        columns << permissionColumn(id);
        params << QStringLiteral("1");
    }
    Query(db, QStringLiteral("insert into manager (%1) values (%2)")
                  .arg(columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))))
        .bind(QStringLiteral(":bh"), QStringLiteral("001"))
        .bind(QStringLiteral(":user"), QStringLiteral("系统管理员"))
        .bind(QStringLiteral(":pass"), hashPassword(kInitialAdminPassword))
        .bind(QStringLiteral(":lb"), 0)
        .bind(QStringLiteral(":bz"), QStringLiteral("系统默认管理员"))
        .exec();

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

} // namespace core

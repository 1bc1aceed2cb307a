/*
 * Describes the operator rights as a fixed table of 65 entries and lays them out on the pages of
 * the operator dialog. permissionTable builds its list once, on the first call, giving each row an
 * id one past its index; the page helpers read that list. permissionColumn gives the column name
 * for an id. HasPermission passes the check on to operatorHasRight, and permissionRefusalText
 * builds the message naming the refused id.
 */
#include "core/Permissions.h"

#include "core/Database.h"
#include "core/OperatorStore.h"

#include <algorithm>

namespace core {

const QVector<PermissionInfo>& permissionTable() {
    // The list is built on first use and kept for the life of the process, so the returned
    // reference stays valid.
    static const QVector<PermissionInfo> table = [] {
        struct Row {
            const char* caption;
            bool on;
            int page;
        };
        // Exactly kPermissionCount rows in id order: row i becomes id i + 1, so inserting a row in
        // the middle would shift every later id and its qx column.
        static const Row rows[kPermissionCount] = {
            {"01操作员设置", true, 1},
            {"02会员管理", true, 1},
            {"03会员充值", true, 1},
            {"04积分兑换", true, 1},
            {"05商品管理", true, 1},
            {"06数据初始化", false, 1},
            {"07消费记录查询", true, 1},
            {"08充值记录查询", false, 1},
            {"09积分兑换查询", false, 1},
            {"10会员消费统计", false, 1},
            {"11会员充值统计", false, 1},
            {"12导购销售统计", true, 1},
            {"13销售汇总", false, 1},
            {"14商品销售统计", true, 1},
            {"15库存商品统计", false, 1},
            {"16基本信息设置", true, 1},
            {"17导购员设置", true, 1},
            {"18数据库备份", true, 1},
            {"19数据库恢复", true, 1},
            {"20数据库压缩", true, 1},
            {"21生日提醒", true, 1},
            {"22事件提醒", true, 1},
            {"23消费方式一", true, 1},
            {"24消费方式二", true, 1},
            {"25消费方式三", true, 1},
            {"26", true, 1},
            {"27", true, 1},
            {"28会员管理/新建会员", true, 2},
            {"29会员管理/修改会员", true, 2},
            {"30会员管理/删除会员", true, 2},
            {"31会员管理/会员卡挂失", true, 2},
            {"32会员管理/取消挂失", true, 2},
            {"33会员管理/会员换卡", true, 2},
            {"34商品分类设置/新建", false, 2},
            {"35商品分类设置/修改", false, 2},
            {"36商品分类设置/删除", true, 2},
            {"37商品设置/添加商品", true, 2},
            {"38商品设置/修改商品", true, 2},
            {"39商品设置/删除商品", true, 2},
            {"40商品设置/数据导出", true, 2},
            {"41导购员设置/新建", true, 2},
            {"42导购员设置/修改", true, 2},
            {"43导购员设置/删除", true, 2},
            {"44操作员设置/添加", true, 2},
            {"45操作员设置/修改", true, 2},
            {"46操作员设置/删除", true, 3},
            {"47会员分类/新建", true, 3},
            {"48会员分类/修改", true, 3},
            {"49会员分类/删除", true, 3},
            {"50会员管理/数据导出", true, 3},
            {"51消费记录查询/数据导出", true, 3},
            {"52充值记录查询/数据导出", true, 3},
            {"53积分兑换查询/数据导出", true, 3},
            {"54会导购销售统计/数据导出", true, 3},
            {"55商品销售统计/数据导出", true, 3},
            {"56商品库存统计/数据导出", true, 3},
            {"57销售汇总/数据导出", true, 3},
            {"58会员生日提醒/数据导出", true, 3},
            {"59事件提醒/新建", true, 3},
            {"60事件提醒/修改", true, 3},
            {"61事件提醒/删除", true, 3},
            // Off for a new operator: they move money back or show every operator's doings.
            {"62撤销交易", false, 4},
            {"63交班结算", false, 4},
            {"64会员对账单", false, 4},
            {"65查看操作日志", false, 4},
        };
        QVector<PermissionInfo> t;
        for (int i = 0; i < kPermissionCount; ++i)
            t.push_back({i + 1, QString::fromUtf8(rows[i].caption), rows[i].on, rows[i].page,
                         i + 1 == 26 || i + 1 == 27});
        return t;
    }();
    return table;
}

QVector<int> permissionPageOrder(int page) {
    if (page == 2)
        return {28, 30, 32, 29, 33, 34, 35, 36, 44, 37, 38, 39, 40, 41, 42, 43, 31, 45};
    // A page number that no row has, such as 0 or 5, gives an empty list.
    QVector<int> ids;
    for (const PermissionInfo& p : permissionTable())
        if (p.page == page)
            ids << p.id;
    if (page == 1) // box 19 stands before box 18
        std::swap(ids[ids.indexOf(18)], ids[ids.indexOf(19)]);
    return ids;
}

QString permissionPageTitle(int page) {
    // Page 3, and every number other than 1, 2 and 4, gets the default title.
    switch (page) {
    case 1:
        return QStringLiteral("基本权限(浏览表)");
    case 2:
        return QStringLiteral("扩展权限1");
    case 4:
        return QStringLiteral("扩展功能");
    default:
        return QStringLiteral("扩展权限2");
    }
}

QString permissionColumn(int id) {
    // Id 28 gives qx28; the id is not range-checked.
    return QStringLiteral("qx%1").arg(id);
}

bool HasPermission(Database& db, qlonglong operatorKey, int id) {
    return operatorHasRight(db, operatorKey, id);
}

QString permissionRefusalText(int id) {
    return QStringLiteral("你没有进行此操作的权限,权限标识%1,请与管理员联系 ！").arg(id);
}

} // namespace core

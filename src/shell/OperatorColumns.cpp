/*
 * Gives the operators dialog's grid its three columns, each built from two identical texts.
 */
#include "shell/OperatorColumns.h"

namespace shell {

QVector<ui::Column> operatorColumns() {
    return {{QStringLiteral("编号"), QStringLiteral("编号")},
            {QStringLiteral("用户名"), QStringLiteral("用户名")},
            {QStringLiteral("联系电话"), QStringLiteral("联系电话")}};
}

} // namespace shell

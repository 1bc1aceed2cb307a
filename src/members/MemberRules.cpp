/*
 * Holds the member module's fixed rules and texts: the text shown for a stored card state, the
 * member form's choice lists, the birthday and rate checks, the discount label and the messages of
 * each member operation. Each function works only from its arguments. The rate check and the
 * discount label rely on core's number conversion and formatting.
 */
#include "members/MemberRules.h"

#include "core/Numbers.h"

namespace members {

// Only the two stored states have a text. Any other value, including an empty one, gives an empty
// string, just as the CASE in memberQuery gives nothing for it.
QString statusText(const QString& state) {
    if (state == kStateValid)
        return QStringLiteral("有效");
    if (state == kStateLost)
        return QStringLiteral("已挂失,被锁定");
    return QString();
}

QStringList sexChoices() {
    return {QStringLiteral("男"), QStringLiteral("女")};
}

QStringList idTypeChoices() {
    return {QStringLiteral("身份证"), QStringLiteral("工作证"), QStringLiteral("户口本"),
            QStringLiteral("驾驶证"), QStringLiteral("军官证"), QStringLiteral("护照"),
            QStringLiteral("其它")};
}

namespace {
// The leading empty entry lets a choice mean "not given". The others are padded to two digits:
// numberedChoices(3) gives "", "01", "02", "03". Fixed width lets birthdayText join month and day
// into four characters.
QStringList numberedChoices(int last) {
    QStringList items{QString()};
    for (int i = 1; i <= last; ++i)
        items << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return items;
}
} // namespace

QStringList monthChoices() {
    return numberedChoices(12);
}

QStringList dayChoices() {
    return numberedChoices(31);
}

// Only the half-filled cases are flagged; both empty or both chosen give None.
BirthdayProblem birthdayProblem(const QString& month, const QString& day) {
    if (!month.isEmpty() && day.isEmpty())
        return BirthdayProblem::DayMissing;
    if (month.isEmpty() && !day.isEmpty())
        return BirthdayProblem::MonthMissing;
    return BirthdayProblem::None;
}

QString birthdayText(const QString& month, const QString& day) {
    // For example, "03" and "07" give "0307".
    return month.isEmpty() && day.isEmpty() ? QString() : month + day;
}

QString birthdayMessage(BirthdayProblem problem) {
    switch (problem) {
    case BirthdayProblem::DayMissing:
        return QStringLiteral("请输入[会员生日-日]\r\r提示：添写了月份的情况下，日期也必须添写。");
    case BirthdayProblem::MonthMissing:
        return QStringLiteral("请输入[会员生日-月]\r\r提示：添写了日期的情况下，月份也必须添写。");
    case BirthdayProblem::None:
        break;
    }
    return QString();
}

bool isValidRate(const QString& text) {
    // Empty text is refused before any conversion is tried.
    if (text.isEmpty())
        return false;
    const core::Money rate = core::toNumber(text);
    // A factor of 0 would make every sale of the category free, and a negative one would pay the
    // customer for buying; the field cannot type "-", but a paste can.
    return rate > core::Money() && rate <= core::Money::fromInteger(1);
}

QString discountText(const QString& category, core::Money rate) {
    // The default category gets the no-discount text whatever rate is stored for it. Any other
    // category shows its factor, for example 0.75 as "0.75 折".
    if (category == kDefaultCategory)
        return QStringLiteral("不打折");
    return core::formatGeneral(rate) + QStringLiteral(" 折");
}

QString createdMessage(const QString& card) {
    return QStringLiteral("会员卡号【") + card +
           QStringLiteral("】新建成功。\r\r点击确定后可以继续新建会员。");
}

QString editedMessage(const QString& card) {
    return QStringLiteral("会员卡号【") + card + QStringLiteral("】修改成功。");
}

QString deleteQuestion(const QString& card) {
    return QStringLiteral("会员卡号【") + card +
           QStringLiteral("】所有的信息将被删除，是否要执行删除操作？ ");
}

QString deleteQuestion(const QString& card, core::Money balance, core::Quantity uses, core::Quantity points) {
    // When all three accounts are zero, the plain question is used. Otherwise a line listing the
    // balance (two decimals) and the remaining uses and points is put in front of it.
    if (balance.isZero() && uses.isZero() && points.isZero())
        return deleteQuestion(card);
    return QStringLiteral("该会员还有余额 %1 元，次数 %2，积分 %3，删除后将一并清除。\n")
               .arg(balance.toTwoDecimals(), uses.toGeneral(), points.toGeneral()) +
           deleteQuestion(card);
}

QString lossQuestion(const QString& card) {
    return QStringLiteral("会员卡号【") + card + QStringLiteral("】将被挂失，是否要执行挂失操作？ ");
}

QString lossDoneMessage(const QString& card) {
    return QStringLiteral("会员卡号【") + card + QStringLiteral("】挂失成功。");
}

QString cancelLossQuestion(const QString& card) {
    return QStringLiteral("确认对会员卡号【") + card + QStringLiteral("】取消挂失吗？ ");
}

QString cancelLossDoneMessage(const QString& card) {
    return QStringLiteral("会员卡号【") + card + QStringLiteral("】取消挂失成功，账号可以正常使用。");
}

QString memberGoneMessage(const QString& card) {
    return QStringLiteral("会员卡号【%1】已不存在。").arg(card);
}

QString replacedMessage(const QString& newCard) {
    return QStringLiteral("会员换卡成功，新会员卡号为：【") + newCard + QStringLiteral("】。");
}

} // namespace members

#include "members/MemberStore.h"

#include "core/Clock.h"
#include "core/Password.h"
#include "members/MemberRules.h"

#include <stdexcept>

namespace members {

namespace {

// The stored state replaced by its text; the computed column comes after "*" and wins in the grid.
const QString kListSql =
    QStringLiteral("select *,CASE WHEN 会员状态=:S1 THEN '有效' WHEN 会员状态=:S2 THEN '已挂失,被锁定' END "
                   "as 会员状态 from member");

core::Query listQuery(core::Database& db, const QString& sql) {
    core::Query q(db, sql);
    q.bind(QStringLiteral(":S1"), kStateValid);
    q.bind(QStringLiteral(":S2"), kStateLost);
    return q;
}

// The columns both save statements write, in the order bindFields binds them.
const QStringList& writtenColumns() {
    static const QStringList columns{
        QStringLiteral("分类名称"), QStringLiteral("姓名"),     QStringLiteral("拼音"),
        QStringLiteral("性别"),     QStringLiteral("电话"),     QStringLiteral("手机"),
        QStringLiteral("Email"),    QStringLiteral("证件类型"), QStringLiteral("证件号"),
        QStringLiteral("QQ"),       QStringLiteral("出生年"),   QStringLiteral("生日"),
        QStringLiteral("地址"),     QStringLiteral("公司"),     QStringLiteral("备注"),
        QStringLiteral("自定义1"),  QStringLiteral("自定义2"),  QStringLiteral("登记日期"),
        QStringLiteral("有效期")};
    return columns;
}

void bindFields(core::Query& q, const MemberFields& m) {
    const QVariantList values{m.category,  m.name,     m.pinyin,           m.sex,      m.phone,
                              m.mobile,    m.email,    m.idType,           m.idNumber, m.qq,
                              m.birthYear, m.birthday, m.address,          m.company,  m.remark,
                              m.custom1,   m.custom2,  core::Clock::now(), m.expiry};
    for (int i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral(":f%1").arg(i), values.at(i));
}

QString storedPassword(const QString& password) {
    return password.isEmpty() ? QString() : core::hashPassword(password);
}

} // namespace

const QStringList& queryColumns() {
    static const QStringList columns{QStringLiteral("会员卡号"), QStringLiteral("拼音"),
                                     QStringLiteral("姓名"),     QStringLiteral("分类名称"),
                                     QStringLiteral("性别"),     QStringLiteral("电话"),
                                     QStringLiteral("手机"),     QStringLiteral("QQ")};
    return columns;
}

const QStringList& queryColumnCaptions() {
    static const QStringList captions{QStringLiteral("会员卡号"), QStringLiteral("姓名拼音"),
                                      QStringLiteral("会员姓名"), QStringLiteral("会员分类"),
                                      QStringLiteral("性别"),     QStringLiteral("电话"),
                                      QStringLiteral("手机"),     QStringLiteral("QQ")};
    return captions;
}

core::RecordSet listAllMembers(core::Database& db) {
    return listQuery(db, kListSql).open();
}

core::RecordSet queryMembers(core::Database& db, int column, Match match, const QString& text) {
    const QString name = queryColumns().value(column);
    if (name.isEmpty())
        throw std::out_of_range("member query column");
    // LIKE ignores ASCII letter case and the columns compare with NOCASE, so both modes ignore case.
    // A "%" or "_" the operator types stays a wildcard.
    const bool prefix = match == Match::Prefix;
    const QString sql = kListSql + QStringLiteral(" where (") + name +
                        (prefix ? QStringLiteral(" like") : QStringLiteral(" =")) + QStringLiteral(" :bm)");
    core::Query q = listQuery(db, sql);
    q.bind(QStringLiteral(":bm"), prefix ? text + QLatin1Char('%') : text);
    return q.open();
}

core::RecordSet pickerMembers(core::Database& db) {
    return core::Query(db, QStringLiteral("select * from Member")).open();
}

core::RecordSet pickerMembers(core::Database& db, const QString& text) {
    return core::Query(db, QStringLiteral("select * from Member where 会员卡号||拼音||姓名 like :py"))
        .bind(QStringLiteral(":py"), QLatin1Char('%') + text + QLatin1Char('%'))
        .open();
}

core::RecordSet findMember(core::Database& db, const QString& card) {
    return core::Query(db, QStringLiteral("select * from member where 会员卡号=:kh"))
        .bind(QStringLiteral(":kh"), card)
        .open();
}

bool cardInUse(core::Database& db, const QString& card) {
    return !findMember(db, card).isEmpty();
}

void insertMember(core::Database& db, const MemberFields& member, const QString& password) {
    QStringList columns = writtenColumns();
    QStringList params;
    for (int i = 0; i < columns.size(); ++i)
        params << QStringLiteral(":f%1").arg(i);
    columns << QStringLiteral("会员卡号") << QStringLiteral("密码") << QStringLiteral("余额")
            << QStringLiteral("积分") << QStringLiteral("次数");
    params << QStringLiteral(":kh") << QStringLiteral(":mm") << QStringLiteral("0") << QStringLiteral("0")
           << QStringLiteral("0");
    core::Query q(db, QStringLiteral("insert into Member (%1) values (%2)")
                          .arg(columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    bindFields(q, member);
    q.bind(QStringLiteral(":kh"), member.card);
    q.bind(QStringLiteral(":mm"), storedPassword(password));
    q.exec();
}

void updateMember(core::Database& db, const QString& card, const MemberFields& member, PasswordChange change,
                  const QString& password) {
    QStringList sets;
    for (int i = 0; i < writtenColumns().size(); ++i)
        sets << writtenColumns().at(i) + QStringLiteral("=:f%1").arg(i);
    if (change != PasswordChange::Keep)
        sets << QStringLiteral("密码=:mm");
    core::Query q(db,
                  QStringLiteral("update Member set %1 where 会员卡号=:kh").arg(sets.join(QLatin1Char(','))));
    bindFields(q, member);
    q.bind(QStringLiteral(":kh"), card);
    if (change != PasswordChange::Keep)
        q.bind(QStringLiteral(":mm"), change == PasswordChange::Set ? storedPassword(password) : QString());
    if (q.exec() != 1)
        throw core::DbError(QStringLiteral("会员卡号【%1】已不存在。").arg(card), 0);
}

void deleteMember(core::Database& db, const QString& card) {
    core::Transaction t(db);
    for (const char* sql :
         {"delete from DealJlb where 会员卡号=:kh1", "delete from BonusDhb where 会员卡号=:kh1",
          "delete from ChargeJlb where 会员卡号=:kh1", "delete from Member where 会员卡号=:kh1"})
        core::Query(db, QString::fromUtf8(sql)).bind(QStringLiteral(":kh1"), card).exec();
    t.commit();
}

void setCardState(core::Database& db, const QString& card, const QString& state) {
    core::Query(db, QStringLiteral("update Member set 会员状态=:zt where 会员卡号=:kh"))
        .bind(QStringLiteral(":zt"), state)
        .bind(QStringLiteral(":kh"), card)
        .exec();
}

void replaceCard(core::Database& db, const QString& oldCard, const QString& newCard) {
    core::Transaction t(db);
    const int moved = core::Query(db, QStringLiteral("update Member set 会员卡号=:Kh2 where 会员卡号=:kh1"))
                          .bind(QStringLiteral(":Kh2"), newCard)
                          .bind(QStringLiteral(":kh1"), oldCard)
                          .exec();
    if (moved != 1)
        throw core::DbError(QStringLiteral("会员卡号【%1】已不存在。").arg(oldCard), 0);
    for (const char* sql : {"Update BonusDhb Set 会员卡号=:Kh2 where 会员卡号=:kh1",
                            "Update ChargeJlb Set 会员卡号=:Kh2 where 会员卡号=:kh1",
                            "Update DealJlb Set 会员卡号=:Kh2 where 会员卡号=:kh1"})
        core::Query(db, QString::fromUtf8(sql))
            .bind(QStringLiteral(":Kh2"), newCard)
            .bind(QStringLiteral(":kh1"), oldCard)
            .exec();
    t.commit();
}

core::RecordSet listCategories(core::Database& db) {
    return core::Query(db, QStringLiteral("select rowid as RowKey,*,CASE WHEN 分类名称=:pt THEN '不打折' "
                                          "ELSE 折扣率 END as 折扣显示 from MemberFlb"))
        .bind(QStringLiteral(":pt"), kDefaultCategory)
        .open();
}

std::optional<double> categoryRate(core::Database& db, const QString& name) {
    const core::RecordSet rs = core::Query(db, QStringLiteral("select * from MemberFlb where 分类名称=:mc"))
                                   .bind(QStringLiteral(":mc"), name)
                                   .open();
    if (rs.isEmpty())
        return std::nullopt;
    return rs.value(0, QStringLiteral("折扣率")).toDouble();
}

void insertCategory(core::Database& db, const QString& name, double rate) {
    core::Query(db, QStringLiteral("insert into MemberFlb (分类名称, 折扣率) values (:mc, :zk)"))
        .bind(QStringLiteral(":mc"), name)
        .bind(QStringLiteral(":zk"), rate)
        .exec();
}

void updateCategory(core::Database& db, qlonglong rowKey, const QString& name, double rate) {
    core::Query(db, QStringLiteral("update MemberFlb set 分类名称=:mc, 折扣率=:zk where rowid=:id"))
        .bind(QStringLiteral(":mc"), name)
        .bind(QStringLiteral(":zk"), rate)
        .bind(QStringLiteral(":id"), rowKey)
        .exec();
}

void deleteCategory(core::Database& db, qlonglong rowKey) {
    core::Query(db, QStringLiteral("delete from MemberFlb where rowid=:id"))
        .bind(QStringLiteral(":id"), rowKey)
        .exec();
}

} // namespace members

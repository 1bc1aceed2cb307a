/*
 * Reads and writes the Member and MemberFlb tables. It provides paged list sources for the member
 * grid and its searches, single-row lookups, and audited writes for members and categories.
 * updateMember, deleteMember, setCardState and the category update and delete read the row inside
 * their transaction before changing it, use that row as the audit's "before" side, and commit the
 * change and its audit together. deleteMember and replaceCard run their whole transaction through
 * retryConflicts. Passwords are hashed before they are stored, and the password column is named as
 * secret in the member insert, update and delete audits.
 */
#include "members/MemberStore.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/Engine.h"
#include "core/Filter.h"
#include "core/Password.h"
#include "core/RowWriter.h"
#include "core/Surnames.h"
#include "members/MemberRules.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace members {

namespace {

const QString kMember = QStringLiteral("Member");

// The member list: every column, the stored state replaced by its text (the computed column
// comes after "*" and wins in the grid; sorting uses the stored one).
core::ListQuery memberQuery() {
    // The state codes are bound as parameters. Any stored state other than the two gives null,
    // which the grid shows as nothing.
    core::ListQuery q;
    q.table = kMember;
    q.columns = QStringLiteral(
        "*,CASE WHEN 会员状态=:S1 THEN '有效' WHEN 会员状态=:S2 THEN '已挂失,被锁定' END as 会员状态");
    q.selectParameters = {{QStringLiteral(":S1"), kStateValid}, {QStringLiteral(":S2"), kStateLost}};
    // These are the columns a sort may name; the list can be sorted by initials or QQ even though
    // the page grid shows neither column.
    q.sortable = {QStringLiteral("会员状态"), QStringLiteral("会员卡号"), QStringLiteral("姓名"),
                  QStringLiteral("拼音"),     QStringLiteral("分类名称"), QStringLiteral("余额"),
                  QStringLiteral("次数"),     QStringLiteral("积分"),     QStringLiteral("性别"),
                  QStringLiteral("电话"),     QStringLiteral("手机"),     QStringLiteral("证件号"),
                  QStringLiteral("生日"),     QStringLiteral("登记日期"), QStringLiteral("QQ")};
    return q;
}

// Given members, a page at a time, in the order of their keys.
// What both saves write, each value beside its column. The accounts are never part of it.
core::ColumnValues memberColumns(const MemberFields& m) {
    // Every call stamps 登记日期 with core::Clock::now(), and updateMember uses this list too.
    return {{QStringLiteral("分类名称"), m.category}, {QStringLiteral("姓名"), m.name},
            {QStringLiteral("拼音"), m.pinyin},       {QStringLiteral("性别"), m.sex},
            {QStringLiteral("电话"), m.phone},        {QStringLiteral("手机"), m.mobile},
            {QStringLiteral("Email"), m.email},       {QStringLiteral("证件类型"), m.idType},
            {QStringLiteral("证件号"), m.idNumber},   {QStringLiteral("QQ"), m.qq},
            {QStringLiteral("出生年"), m.birthYear},  {QStringLiteral("生日"), m.birthday},
            {QStringLiteral("地址"), m.address},      {QStringLiteral("公司"), m.company},
            {QStringLiteral("备注"), m.remark},       {QStringLiteral("自定义1"), m.custom1},
            {QStringLiteral("自定义2"), m.custom2},   {QStringLiteral("登记日期"), core::Clock::now()},
            {QStringLiteral("有效期"), m.expiry}};
}

QString storedPassword(const QString& password) {
    // No password stores an empty string rather than a hash of empty text.
    return password.isEmpty() ? QString() : core::hashPassword(password);
}

} // namespace

// This list and queryColumnCaptions are parallel: caption i belongs to column i, and memberSearch
// takes that same index as its column.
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

std::unique_ptr<core::ListSource> memberList(core::Database& db) {
    return core::pagedList(db, memberQuery());
}

std::unique_ptr<core::ListSource> memberSearch(core::Database& db, int column, Match match,
                                               const QString& text) {
    // QStringList::value gives an empty string for an index out of range, negative ones included,
    // and that case is turned into an exception here.
    const QString name = queryColumns().value(column);
    if (name.isEmpty())
        throw std::out_of_range("member query column");
    // Both modes ignore letter case, and an index on the column serves both. A "%" or "_" the
    // operator types stays a wildcard.
    const bool prefix = match == Match::Prefix;
    core::ListQuery q = memberQuery();
    const QString field = QStringLiteral("Member.") + name;
    if (name == QStringLiteral("拼音")) {
        // Each reading of a surname is looked up by its own index and the members found are
        // read by their keys: an "or" of several text ranges in one condition would have the
        // engines read every member in key order instead, the order the list pages in.
        const QVector<core::Filter> readings =
            core::initialsAlternatives(field, QStringLiteral("Member.姓名"), text, prefix);
        // A single reading is used directly as the filter. Several readings become an ID test
        // against one selection per reading, so each is served by its own index.
        q.filter = readings.size() == 1
                       ? readings.first()
                       : core::Filter::inAnySelection(QStringLiteral("Member.ID"), QStringLiteral("Member"),
                                                      QStringLiteral("ID"), readings);
    } else
        q.filter = prefix ? core::Filter::textStartsWith(field, text) : core::Filter::textEquals(field, text);
    return core::pagedList(db, q);
}

std::unique_ptr<core::ListSource> membersByKey(core::Database& db, QVector<qlonglong> keys) {
    return core::rowsByKey(db, QStringLiteral("Member"), std::move(keys));
}

void forEachMemberSearchText(core::Database& db,
                             const std::function<void(qlonglong key, const QString& text)>& visit) {
    // In no particular order: the engine reads them from the index that holds just these.
    core::Query(db, QStringLiteral("select ID, 会员卡号, 拼音, 姓名 from Member"))
        .forEachRow([&visit](const QVector<QVariant>& row) {
            // Columns are 0 ID, 1 card, 2 initials, 3 name; card 1001 with initials zs gives
            // "1001zs" followed by the name. This is the text MemberSearchIndex scans.
            QString text = row.at(1).toString() + row.at(2).toString() + row.at(3).toString();
            // The initials of the surname's other readings, after a mark no key types.
            for (const QString& other :
                 core::otherSurnameInitials(row.at(3).toString(), row.at(2).toString()))
                text += QChar(0x1f) + other;
            visit(row.at(0).toLongLong(), text);
        });
}

std::optional<Member> findMember(core::Database& db, const QString& card) {
    const core::RecordSet rs = core::Query(db, QStringLiteral("select * from member where 会员卡号=:kh"))
                                   .bind(QStringLiteral(":kh"), card)
                                   .open();
    // An unknown card gives nullopt; otherwise only row 0 is read.
    if (rs.isEmpty())
        return std::nullopt;
    auto text = [&rs](const QString& column) { return rs.text(0, column); };
    Member m;
    m.card = text(QStringLiteral("会员卡号"));
    m.category = text(QStringLiteral("分类名称"));
    m.name = text(QStringLiteral("姓名"));
    m.pinyin = text(QStringLiteral("拼音"));
    m.sex = text(QStringLiteral("性别"));
    m.phone = text(QStringLiteral("电话"));
    m.mobile = text(QStringLiteral("手机"));
    m.email = text(QStringLiteral("Email"));
    m.idType = text(QStringLiteral("证件类型"));
    m.idNumber = text(QStringLiteral("证件号"));
    m.qq = text(QStringLiteral("QQ"));
    m.birthYear = text(QStringLiteral("出生年"));
    m.birthday = text(QStringLiteral("生日"));
    m.address = text(QStringLiteral("地址"));
    m.company = text(QStringLiteral("公司"));
    m.remark = text(QStringLiteral("备注"));
    m.custom1 = text(QStringLiteral("自定义1"));
    m.custom2 = text(QStringLiteral("自定义2"));
    // Stored as a date, or as a date and time by older versions; invalid when there is none.
    m.expiry = QDate::fromString(text(QStringLiteral("有效期")).left(10), QStringLiteral("yyyy-MM-dd"));
    m.balance = rs.money(0, QStringLiteral("余额"));
    m.uses = rs.money(0, QStringLiteral("次数"));
    m.points = rs.money(0, QStringLiteral("积分"));
    return m;
}

bool cardInUse(core::Database& db, const QString& card) {
    // Selects a constant, so only whether a row exists matters.
    return !core::Query(db, QStringLiteral("select 1 from member where 会员卡号=:kh"))
                .bind(QStringLiteral(":kh"), card)
                .open()
                .isEmpty();
}

namespace {
// The password column, named so that the audit texts treat it as secret.
const QStringList kSecretColumns{QStringLiteral("密码")};

core::RecordSet memberRow(core::Database& db, const QString& card) {
    return core::Query(db, QStringLiteral("select * from Member where 会员卡号=:kh"))
        .bind(QStringLiteral(":kh"), card)
        .open();
}

} // namespace

void insertMember(core::Database& db, const MemberFields& member, const QString& password) {
    core::ColumnValues row = memberColumns(member);
    // A new member gets its card, the hashed password, and balance, points and uses all at zero.
    row.append({{QStringLiteral("会员卡号"), member.card},
                {QStringLiteral("密码"), storedPassword(password)},
                {QStringLiteral("余额"), 0},
                {QStringLiteral("积分"), 0},
                {QStringLiteral("次数"), 0}});
    core::AuditEntry entry{core::audit::kMemberAdd,
                           QStringLiteral("新增会员 %1 %2").arg(member.card, member.name), member.card,
                           QString(), core::auditFieldsText(row, kSecretColumns)};
    // The insert runs inside writeAudited together with its entry, whose text lists the row with
    // the password treated as secret.
    core::writeAudited(db, entry, [&] { core::insertRow(db, QStringLiteral("Member"), row); });
}

core::SaveResult updateMember(core::Database& db, const QString& card, const MemberFields& member,
                              PasswordChange change, const QString& password) {
    core::ColumnValues row = memberColumns(member);
    // Keep leaves the password column out of the update; Set stores the new hash; any other change
    // stores an empty password.
    if (change != PasswordChange::Keep)
        row.append(
            {QStringLiteral("密码"), change == PasswordChange::Set ? storedPassword(password) : QString()});
    core::Transaction t(db);
    // The row is read before the update in the same transaction, so the audit's "before" side is
    // what the update replaced.
    const core::RecordSet before = memberRow(db, card);
    // Exactly one row must change. A count other than one means the card is no longer there, and
    // the function returns Gone without committing.
    if (core::updateRows(db, QStringLiteral("Member"), row,
                         core::Filter::equals(QStringLiteral("会员卡号"), card)) != 1)
        return core::SaveResult::Gone;
    core::AuditEntry entry{core::audit::kMemberEdit, QStringLiteral("修改会员资料 %1").arg(card), card};
    core::setAuditChanges(entry, before, row, kSecretColumns);
    // The audit is written only when setAuditChanges filled at least one side.
    if (!entry.after.isEmpty() || !entry.before.isEmpty())
        core::writeAudit(db, entry);
    t.commit();
    return core::SaveResult::Saved;
}

void deleteMember(core::Database& db, const QString& card) {
    // The whole transaction, including the read of the "before" row, is run again on a conflict.
    core::retryConflicts([&] {
        core::Transaction t(db);
        const core::RecordSet before = memberRow(db, card);
        // The member row first: its lock makes a sale or recharge of another till on this card
        // either finish before (and its records are deleted here) or find the member gone, so that
        // no record of a card that no longer exists stays behind.
        for (const char* sql :
             {"delete from Member where 会员卡号=:kh1", "delete from DealJlb where 会员卡号=:kh1",
              "delete from BonusDhb where 会员卡号=:kh1", "delete from ChargeJlb where 会员卡号=:kh1"})
            core::Query(db, QString::fromUtf8(sql)).bind(QStringLiteral(":kh1"), card).exec();
        // When the row was already gone, the deletes still run but no audit is written.
        if (!before.isEmpty())
            core::writeAudit(db,
                             {core::audit::kMemberDelete,
                              QStringLiteral("删除会员 %1 %2 及其全部记录")
                                  .arg(card, before.text(0, QStringLiteral("姓名"))),
                              card, core::auditRowText(QStringLiteral("Member"), before, kSecretColumns)});
        t.commit();
    });
}

void setCardState(core::Database& db, const QString& card, const QString& state) {
    core::Transaction t(db);
    const core::RecordSet before = memberRow(db, card);
    const int changed = core::Query(db, QStringLiteral("update Member set 会员状态=:zt where 会员卡号=:kh"))
                            .bind(QStringLiteral(":zt"), state)
                            .bind(QStringLiteral(":kh"), card)
                            .exec();
    // The audit is written only when exactly one row changed; the commit happens either way.
    if (changed == 1) {
        core::AuditEntry entry{core::audit::kMemberState,
                               QStringLiteral("会员 %1 的状态改为%2").arg(card, state), card};
        core::setAuditChanges(entry, before, {{QStringLiteral("会员状态"), state}});
        core::writeAudit(db, entry);
    }
    t.commit();
}

core::SaveResult replaceCard(core::Database& db, const QString& oldCard, const QString& newCard) {
    return core::retryConflicts([&] {
        core::Transaction t(db);
        const int moved =
            core::Query(db, QStringLiteral("update Member set 会员卡号=:Kh2 where 会员卡号=:kh1"))
                .bind(QStringLiteral(":Kh2"), newCard)
                .bind(QStringLiteral(":kh1"), oldCard)
                .exec();
        // No row or several rows for the old card gives Gone before any record table is touched.
        if (moved != 1)
            return core::SaveResult::Gone;
        // The four record tables are moved to the new card in the same transaction, so the card's
        // history stays attached to it.
        for (const char* sql : {"Update BonusDhb Set 会员卡号=:Kh2 where 会员卡号=:kh1",
                                "Update ChargeJlb Set 会员卡号=:Kh2 where 会员卡号=:kh1",
                                "Update DealJlb Set 会员卡号=:Kh2 where 会员卡号=:kh1",
                                "Update VoidJlb Set 会员卡号=:Kh2 where 会员卡号=:kh1"})
            core::Query(db, QString::fromUtf8(sql))
                .bind(QStringLiteral(":Kh2"), newCard)
                .bind(QStringLiteral(":kh1"), oldCard)
                .exec();
        // The new card's statement follows its replacements back through these rows.
        core::writeAudit(db, {core::audit::kMemberReplace,
                              QStringLiteral("会员换卡 %1 → %2").arg(oldCard, newCard), newCard,
                              QStringLiteral("会员卡号=") + oldCard, QStringLiteral("会员卡号=") + newCard});
        t.commit();
        return core::SaveResult::Saved;
    });
}

std::unique_ptr<core::ListSource> categoryList(core::Database& db) {
    core::ListQuery q;
    q.table = QStringLiteral("MemberFlb");
    // The default category shows the no-discount text. Every other category shows its rate as
    // text, through an expression the database engine supplies and that is spliced into the SQL.
    q.columns = QStringLiteral("*,CASE WHEN 分类名称=:pt THEN '不打折' ELSE %1 END as 折扣显示")
                    .arg(db.engine().numberAsText(QStringLiteral("折扣率")));
    q.selectParameters = {{QStringLiteral(":pt"), kDefaultCategory}};
    q.sortable = {QStringLiteral("分类名称")};
    return core::pagedList(db, q);
}

QStringList categoryNames(core::Database& db) {
    QStringList names;
    // Names come in ID order, not sorted by name.
    core::Query(db, QStringLiteral("select 分类名称 from MemberFlb order by ID"))
        .forEachRow([&names](const QVector<QVariant>& row) { names << row.at(0).toString(); });
    return names;
}

std::optional<MemberCategory> findCategory(core::Database& db, qlonglong key) {
    // Looks the row up by its ID; a deleted row gives nullopt.
    const core::RecordSet rs = core::rowOfKey(db, QStringLiteral("MemberFlb"), key);
    if (rs.isEmpty())
        return std::nullopt;
    return MemberCategory{key, rs.text(0, QStringLiteral("分类名称")), rs.money(0, QStringLiteral("折扣率"))};
}

std::optional<core::Money> categoryRate(core::Database& db, const QString& name) {
    // Looks the category up by name; an unknown name gives nullopt.
    const core::RecordSet rs = core::Query(db, QStringLiteral("select * from MemberFlb where 分类名称=:mc"))
                                   .bind(QStringLiteral(":mc"), name)
                                   .open();
    if (rs.isEmpty())
        return std::nullopt;
    return rs.money(0, QStringLiteral("折扣率"));
}

void insertCategory(core::Database& db, const QString& name, core::Money rate) {
    const core::ColumnValues row{{QStringLiteral("分类名称"), name},
                                 {QStringLiteral("折扣率"), rate.toVariant()}};
    core::writeAudited(db,
                       {core::audit::kCategory, QStringLiteral("新增会员类别 %1").arg(name), name, QString(),
                        core::auditFieldsText(row)},
                       [&] { core::insertRow(db, QStringLiteral("MemberFlb"), row); });
}

void updateCategory(core::Database& db, qlonglong rowKey, const QString& name, core::Money rate) {
    const core::ColumnValues row{{QStringLiteral("分类名称"), name},
                                 {QStringLiteral("折扣率"), rate.toVariant()}};
    core::Transaction t(db);
    const core::RecordSet before = core::rowOfKey(db, QStringLiteral("MemberFlb"), rowKey);
    // Updates by ID, so a rename still finds the row.
    core::updateRows(db, QStringLiteral("MemberFlb"), row,
                     core::Filter::equals(QStringLiteral("ID"), rowKey));
    core::AuditEntry entry{core::audit::kCategory, QStringLiteral("修改会员类别 %1").arg(name), name};
    core::setAuditChanges(entry, before, row);
    // The audit needs an existing row and at least one changed value.
    if (!before.isEmpty() && !entry.after.isEmpty())
        core::writeAudit(db, entry);
    t.commit();
}

void deleteCategory(core::Database& db, qlonglong rowKey) {
    core::Transaction t(db);
    const core::RecordSet before = core::rowOfKey(db, QStringLiteral("MemberFlb"), rowKey);
    // Deletes by ID; the audit is written only when the row existed beforehand.
    core::Query(db, QStringLiteral("delete from MemberFlb where ID=:id"))
        .bind(QStringLiteral(":id"), rowKey)
        .exec();
    if (!before.isEmpty()) {
        const QString name = before.text(0, QStringLiteral("分类名称"));
        core::writeAudit(db, {core::audit::kCategory, QStringLiteral("删除会员类别 %1").arg(name), name,
                              core::auditRowText(QStringLiteral("MemberFlb"), before)});
    }
    t.commit();
}

} // namespace members

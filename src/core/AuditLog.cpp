/*
 * Writes the operation log and builds its before and after texts. writeAudit and writeAuditAs
 * insert one AuditJlb row; auditValueText, auditFieldsText, setAuditChanges and auditRowText turn
 * values and rows into "name=value" lines and mask the hidden fields. auditedInsert, auditedUpdate
 * and auditedDelete wrap a change and its log row in one Transaction, reading the old rows first
 * where needed, so both commit together or both roll back. addCardFigures puts a member's balance,
 * uses and points ahead of those lines and derives the old figures by subtracting the changes.
 */
#include "core/AuditLog.h"

#include "core/Clock.h"
#include "core/DatabaseSetup.h"
#include "core/Engine.h"
#include "core/Filter.h"
#include "core/Money.h"

namespace core {

const QVector<AuditKind>& auditKinds() {
    // A function-local static, built on the first call; callers receive the kinds in this order.
    static const QVector<AuditKind> kinds{
        {audit::kLogin, QStringLiteral("登录")},
        {audit::kLoginFailed, QStringLiteral("登录失败")},
        {audit::kUnlock, QStringLiteral("解锁")},
        {audit::kSale, QStringLiteral("消费")},
        {audit::kRecharge, QStringLiteral("充值退款")},
        {audit::kConversion, QStringLiteral("积分兑换")},
        {audit::kVoid, QStringLiteral("撤销交易")},
        {audit::kShift, QStringLiteral("交班结算")},
        {audit::kMemberAdd, QStringLiteral("新增会员")},
        {audit::kMemberEdit, QStringLiteral("修改会员")},
        {audit::kMemberDelete, QStringLiteral("删除会员")},
        {audit::kMemberState, QStringLiteral("会员挂失/启用")},
        {audit::kMemberReplace, QStringLiteral("会员换卡")},
        {audit::kCategory, QStringLiteral("会员类别")},
        {audit::kGoods, QStringLiteral("商品与库存")},
        {audit::kGuide, QStringLiteral("导购员")},
        {audit::kEvent, QStringLiteral("提醒事件")},
        {audit::kOperator, QStringLiteral("操作员与权限")},
        {audit::kSettings, QStringLiteral("系统设置")},
        {audit::kTemplate, QStringLiteral("小票模板")},
        {audit::kDatabaseKey, QStringLiteral("修改数据库密码")},
        {audit::kBackup, QStringLiteral("数据备份")},
        {audit::kRestore, QStringLiteral("数据恢复")},
        {audit::kCompact, QStringLiteral("数据压缩")},
        {audit::kClear, QStringLiteral("数据清理")},
    };
    return kinds;
}

void writeAudit(Database& db, const AuditEntry& entry) {
    writeAuditAs(db, db.actor(), entry);
}

void writeAuditAs(Database& db, const Actor& who, const AuditEntry& entry) {
    // The time stamp comes from Clock::now, so tests that fix the clock get fixed log times.
    insertRow(db, QStringLiteral("AuditJlb"),
              {{QStringLiteral("记录时间"), formatDateTime(Clock::now())},
               {QStringLiteral("操作员编号"), who.number},
               {QStringLiteral("操作员"), who.name},
               {QStringLiteral("类别"), entry.kind},
               {QStringLiteral("说明"), entry.description},
               {QStringLiteral("对象"), entry.object},
               {QStringLiteral("变更前"), entry.before},
               {QStringLiteral("变更后"), entry.after}});
}

QString auditValueText(const QVariant& value) {
    // Invalid and null values both give an empty text, and the callers below treat an empty text
    // as no value.
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.userType() == qMetaTypeId<Money>())
        return value.value<Money>().toGeneral();
    // Doubles go through Money::fromStored so that stored amounts print as amounts rather than raw
    // floating-point text.
    if (value.typeId() == QMetaType::Double)
        return Money::fromStored(value).toGeneral();
    if (value.typeId() == QMetaType::QDateTime)
        return formatDateTime(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return formatDate(value.toDate());
    // Booleans are written as 1 or 0 rather than true or false.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

namespace {
QString line(const QString& field, const QString& text) {
    return field + QLatin1Char('=') + text;
}
const QString kHidden = QStringLiteral("（已隐藏）");
} // namespace

QString auditFieldsText(const ColumnValues& fields, const QStringList& hidden) {
    QStringList lines;
    for (const ColumnValue& f : fields) {
        const QString text = auditValueText(f.value);
        // Empty values are left out, so a null or empty field produces no line at all.
        if (text.isEmpty())
            continue;
        lines << line(f.column, hidden.contains(f.column) ? kHidden : text);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {
int columnOf(const RecordSet& row, const QString& column) {
    // Names match without regard to case, and the first match wins.
    for (int i = 0; i < row.columns().size(); ++i)
        if (row.columns().at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// 12, 12.0 and 12.0000 are one amount; a text stays a text.
bool sameText(const QString& a, const QString& b) {
    if (a == b)
        return true;
    try {
        // Both texts must be non-empty and parse as Money, so 12 equals 12.0000, two different
        // words throw and count as different, and an empty text never equals 0.
        return !a.isEmpty() && !b.isEmpty() && Money::parse(a) == Money::parse(b);
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

void setAuditChanges(AuditEntry& entry, const RecordSet& before, const ColumnValues& after,
                     const QStringList& hidden) {
    QStringList was, is;
    for (const ColumnValue& f : after) {
        // Without a stored row every old text is empty, so each non-empty new value is logged as a
        // change.
        const int at = before.rowCount() > 0 ? columnOf(before, f.column) : -1;
        // Only the first row of before is compared, even when the filter matched several.
        const QString oldText = at >= 0 ? auditValueText(before.row(0).at(at)) : QString();
        const QString newText = auditValueText(f.value);
        // A field left unchanged, including one that is empty both before and after, adds no line.
        if (sameText(oldText, newText))
            continue;
        const bool secret = hidden.contains(f.column);
        // A hidden field still gets a line, so the log shows that it changed, but both sides read
        // （已隐藏）.
        was << line(f.column, secret ? kHidden : oldText);
        is << line(f.column, secret ? kHidden : newText);
    }
    entry.before = was.join(QLatin1Char('\n'));
    entry.after = is.join(QLatin1Char('\n'));
}

namespace {
// A column as the program's schema spells it: a server gives the names of select * in lower case.
QString ownColumnName(const QString& table, const QString& column) {
    // Searched linearly; a table or column that is not in the schema keeps the name it was given.
    for (const SchemaTable& t : programSchema().tables)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            for (const SchemaColumn& c : t.columns)
                if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                    return c.name;
    return column;
}
} // namespace

QString auditRowText(const QString& table, const RecordSet& row, const QStringList& hidden) {
    ColumnValues fields;
    // An empty set gives an empty text before any field is gathered.
    if (row.isEmpty())
        return QString();
    for (int i = 0; i < row.columns().size(); ++i)
        if (row.columns().at(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            fields.append({ownColumnName(table, row.columns().at(i)), row.row(0).at(i)});
    return auditFieldsText(fields, hidden);
}

qlonglong auditedInsert(Database& db, const QString& table, const ColumnValues& row, AuditEntry entry,
                        const QStringList& hidden) {
    // If insertRow or writeAudit throws before commit, the Transaction's destructor rolls both
    // back.
    Transaction t(db);
    insertRow(db, table, row);
    // Read right after the insert, before writeAudit inserts its own row, which would otherwise be
    // the last insert.
    const qlonglong key = db.lastInsertKey();
    entry.after = auditFieldsText(row, hidden);
    writeAudit(db, entry);
    t.commit();
    return key;
}

namespace {
RecordSet rowsOf(Database& db, const QString& table, const Filter& which) {
    // Refuses a filter that takes every row, so a logged update or delete cannot reach a whole
    // table.
    if (which.takesEveryRow())
        throw std::logic_error("a logged change without a filter");
    return filteredQuery(db, QStringLiteral("select * from %1").arg(quoteIdentifier(table)), which).open();
}
} // namespace

int auditedUpdate(Database& db, const QString& table, const ColumnValues& row, const Filter& which,
                  AuditEntry entry, const QStringList& hidden) {
    Transaction t(db);
    // Read inside the transaction and before the update, so these are exactly the values the
    // update replaces.
    const RecordSet before = rowsOf(db, table, which);
    const int changed = updateRows(db, table, row, which);
    setAuditChanges(entry, before, row, hidden);
    // Logs nothing when no row matched or when every value written equals the stored one; for
    // example, writing 12.0 over 12 changes a row but adds no log row.
    if (changed > 0 && !(entry.before.isEmpty() && entry.after.isEmpty()))
        writeAudit(db, entry);
    t.commit();
    return changed;
}

int auditedDelete(Database& db, const QString& table, const Filter& which, AuditEntry entry,
                  const QStringList& hidden) {
    Transaction t(db);
    const RecordSet before = rowsOf(db, table, which);
    const int removed =
        filteredQuery(db, QStringLiteral("delete from %1").arg(quoteIdentifier(table)), which).exec();
    // Only the first removed row's fields go into the log, since auditRowText reads row 0.
    if (removed > 0) {
        entry.before = auditRowText(table, before, hidden);
        writeAudit(db, entry);
    }
    t.commit();
    return removed;
}

void addCardFigures(Database& db, AuditEntry& entry, const QString& card, Money balanceChange,
                    Money usesChange, Money pointsChange) {
    const RecordSet member =
        Query(db, QStringLiteral("select 余额, 次数, 积分 from Member where 会员卡号=:kh"))
            .bind(QStringLiteral(":kh"), card)
            .open();
    // A card with no member leaves the entry as it was.
    if (member.isEmpty())
        return;
    const Money balance = member.money(0, QStringLiteral("余额"));
    const Money uses = member.money(0, QStringLiteral("次数"));
    const Money points = member.money(0, QStringLiteral("积分"));
    // Puts the figures in front of any existing lines, adding a newline only when there are some.
    const auto ahead = [](const QString& figures, const QString& rest) {
        return rest.isEmpty() ? figures : figures + QLatin1Char('\n') + rest;
    };
    // The old figures are derived as the stored value less the change: a balance of 80 after a
    // change of -20 logs 余额=100 before and 余额=80 after.
    entry.before = ahead(QStringLiteral("余额=%1\n次数=%2\n积分=%3")
                             .arg((balance - balanceChange).toGeneral(), (uses - usesChange).toGeneral(),
                                  (points - pointsChange).toGeneral()),
                         entry.before);
    entry.after = ahead(QStringLiteral("余额=%1\n次数=%2\n积分=%3")
                            .arg(balance.toGeneral(), uses.toGeneral(), points.toGeneral()),
                        entry.after);
}

} // namespace core

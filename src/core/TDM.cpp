#include "core/TDM.h"

#include "core/Numbers.h"

namespace core {

namespace {
TDM* current = nullptr;
constexpr int kNotADatabase = 26;
constexpr int kCorrupt = 11;
} // namespace

TDM::TDM(const QString& path, const QString& key)
    : path_(path) {
    db_.open(path, key);
    verify(db_);
    current = this;
}

TDM::~TDM() {
    if (current == this)
        current = nullptr;
}

TDM& TDM::DM() {
    if (!current)
        throw DbError(QStringLiteral("数据库未打开"), 21);
    return *current;
}

bool TDM::exists() {
    return current != nullptr;
}

void TDM::verify(Database& db) {
    // An empty or foreign SQLite file opens fine; only our marker row proves it is ours.
    RecordSet flag;
    try {
        flag = Query(db, QStringLiteral("select flag from DataBase_flag")).open();
    } catch (const DbError& e) {
        throw DbError(e.text(), e.code() == kNotADatabase ? kNotADatabase : kCorrupt);
    }
    bool marked = false;
    for (int i = 0; i < flag.rowCount(); ++i)
        marked = marked || flag.text(i, QStringLiteral("flag")) == QLatin1String("Is_Member_data");
    if (!marked)
        throw DbError(QStringLiteral("不是本系统的数据库文件"), kNotADatabase);
    const RecordSet check = Query(db, QStringLiteral("PRAGMA quick_check")).open();
    if (check.isEmpty() || check.value(0, 0).toString() != QLatin1String("ok"))
        throw DbError(QStringLiteral("数据库文件已损坏"), kCorrupt);
}

QString TDM::NextNumber(const QString& table, const QString& column) {
    const QString col = quoteIdentifier(column);
    const RecordSet rs =
        query(QStringLiteral("select %1 from %2 order by %1 desc ").arg(col, quoteIdentifier(table))).open();
    if (rs.isEmpty())
        return QStringLiteral("00001");
    const qlonglong next = toInteger(rs.value(0, 0).toString()) + 1;
    return QString::number(next).rightJustified(5, QLatin1Char('0'));
}

} // namespace core

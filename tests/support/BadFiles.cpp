#include "support/BadFiles.h"

#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "support/Fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sqlcipher/sqlite3.h>

namespace test {

namespace {

// One of ours with enough rows for many pages, closed as the program leaves it: the log folded
// into the file and removed.
void makeFullDatabase(const QString& path) {
    core::createDatabase(path, Fixture::kKey);
    core::Database db;
    db.open(path, Fixture::kKey);
    core::Transaction t(db);
    for (int i = 0; i < 400; ++i)
        addMember(db, {{"会员卡号", QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'))},
                       {"姓名", QStringLiteral("会员%1").arg(i)},
                       {"地址", QString(60, QLatin1Char('x'))}});
    t.commit();
}

} // namespace

QStringList badFileKinds() {
    return {"missing",     "empty",     "directory",    "text",           "plain SQLite",
            "another key", "truncated", "flipped byte", "another program"};
}

void makeBadFile(const QString& kind, const QString& path) {
    if (kind == "missing")
        return;
    if (kind == "directory") {
        QDir().mkpath(path);
        return;
    }
    if (kind == "empty" || kind == "text") {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        if (kind == "text")
            file.write("这不是数据库\nhello\n");
        return;
    }
    if (kind == "plain SQLite") {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.toUtf8(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(
            raw,
            "create table DataBase_flag (flag text); insert into DataBase_flag values ('Is_Member_data');",
            nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        return;
    }
    if (kind == "another key") {
        core::createDatabase(path, "another key");
        return;
    }
    if (kind == "another program") {
        makeFullDatabase(path);
        core::Database db;
        db.open(path, Fixture::kKey);
        db.execScript("drop table DataBase_flag;");
        return;
    }
    makeFullDatabase(path);
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    const qint64 size = file.size();
    if (kind == "truncated") {
        file.resize(size / 2);
    } else if (kind == "flipped byte") {
        file.seek(size / 2 + 100);
        char c = 0;
        file.getChar(&c);
        file.seek(size / 2 + 100);
        file.putChar(static_cast<char>(c ^ 0x01));
    }
}

QByteArray sha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace test

#include "support/BadFiles.h"

#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "support/Fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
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
    return {"missing",           "empty",
            "directory",         "text",
            "plain SQLite",      "another key",
            "truncated",         "flipped byte",
            "another program",   "trigger on sales",
            "trigger promoting", "card not unique",
            "balance as text",   "index out of step",
            "damaged free page"};
}

QString badFileReason(const QString& kind) {
    static const QHash<QString, QString> reasons{
        {"trigger on sales", "多出触发器 give_back"},
        {"trigger promoting", "多出触发器 promote"},
        {"card not unique", "表 Member 的定义不符"},
        {"balance as text", "表 Member 的列 余额 中有不是数字的值"},
        {"index out of step", "Member_生日"},
        {"damaged free page", "页的校验码不符"},
    };
    return reasons.value(kind);
}

namespace {
void changeDatabase(const QString& path, const QString& sql) {
    core::Database db;
    db.open(path, Fixture::kKey);
    db.execScript(sql);
}
} // namespace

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
    if (kind == "trigger on sales") {
        // A card sale that gives the money back to the card.
        changeDatabase(path, "create trigger give_back after insert on DealJlb begin update Member set "
                             "余额=余额+new.扣卡金额 where 会员卡号=new.会员卡号; end;");
        return;
    }
    if (kind == "trigger promoting") {
        // The next sale makes every operator an administrator with every right.
        changeDatabase(path,
                       "create trigger promote after insert on DealJlb begin update manager set 类别=0, "
                       "qx1=1, qx2=1, qx3=1; end;");
        return;
    }
    if (kind == "card not unique") {
        changeDatabase(
            path, "PRAGMA writable_schema=ON; update sqlite_master set sql=replace(sql, "
                  "'会员卡号 TEXT COLLATE NOCASE NOT NULL UNIQUE', '会员卡号 TEXT COLLATE NOCASE NOT NULL') "
                  "where name='Member'; delete from sqlite_master where name='sqlite_autoindex_Member_1'; "
                  "PRAGMA writable_schema=OFF;");
        return;
    }
    if (kind == "balance as text") {
        changeDatabase(path, "update Member set 余额='1000元' where 会员卡号='M00007';");
        return;
    }
    if (kind == "index out of step") {
        // The index is pointed at another column while the birthdays change, then back: its
        // definition is the program's own, its entries are not those of the table.
        const QString toOther =
            "PRAGMA writable_schema=ON; update sqlite_master set sql='CREATE INDEX "
            "Member_生日 ON Member(%1)' where name='Member_生日'; PRAGMA writable_schema=OFF;";
        changeDatabase(path, toOther.arg("备注"));
        changeDatabase(path, "update Member set 生日='01-01';");
        changeDatabase(path, toOther.arg("生日"));
        return;
    }
    if (kind == "damaged free page") {
        // A table's pages given back to the free list at the end of the file: no table reads
        // them, so only a check of every page finds the byte changed in one of them.
        changeDatabase(path, "create table scratch (x); insert into scratch select randomblob(600) from "
                             "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                             "select i from n); drop table scratch;");
    }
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
    } else if (kind == "damaged free page") {
        file.seek(size - 2 * 1024 + 100);
        char c = 0;
        file.getChar(&c);
        file.seek(size - 2 * 1024 + 100);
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

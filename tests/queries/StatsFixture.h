#pragma once

// Shared by the statistics tests: the four pages plugged into a logged-in main window on a fixed
// day, sales, goods lines and goods written straight into the database, and the pages driven the
// way an operator does.

#include "core/Clock.h"
#include "core/Database.h"
#include "core/RowWriter.h"
#include "queries/Install.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVariantMap>
#include <QtTest>

namespace test {

inline void addRow(core::Database& db, const QString& table, const QVariantMap& columns) {
    core::ColumnValues row;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.append({it.key(), it.value()});
    core::insertRow(db, table, row);
}

// A sale of day (its time at noon) with the given columns; the others keep their defaults.
inline void addSale(core::Database& db, const QString& id, const QString& day, const QVariantMap& more = {}) {
    QVariantMap row = more;
    row.insert("交易ID", id);
    row.insert("交易日期", day);
    row.insert("交易时间", day + " 12:00:00");
    if (!row.contains("会员卡号"))
        row.insert("会员卡号", "无卡会员消费");
    addRow(db, "DealJlb", row);
}

// The statistics pages registered for one test (before the main window exists); no exporter.
struct StatsInstalled {
    StatsInstalled() { queries::installStatisticsPages(); }
    ~StatsInstalled() { shell::Subsystems::clear(); }
};

// A logged-in main window on 2026-03-31. With flags off, the operator is 店员 without them.
struct StatsPages {
    Fixture f;
    StatsInstalled installed;
    FixedClock clock{QDateTime(QDate(2026, 3, 31), QTime(10, 0))};
    std::unique_ptr<shell::TFrm_Main> main;

    explicit StatsPages(const std::function<void(core::Database&)>& fill = {},
                        const QList<int>& flagsOff = {}) {
        if (fill)
            fill(f.db());
        if (flagsOff.isEmpty()) {
            main = f.loginAs("系统管理员", "888");
        } else {
            f.addOperator("002", "店员", "123", 1, flagsOff);
            main = f.loginAs("店员", "123");
        }
    }
    QObject* page() const { return main.get(); }
    void open(const QString& menuItem) { child<QAction>(page(), menuItem)->trigger(); }
    void click(const QString& button) { child<QPushButton>(page(), button)->click(); }
    QString text(const QString& field) const { return child<QLineEdit>(page(), field)->text(); }
    void setDates(const QString& from, const QString& to, const QDate& first, const QDate& last) {
        child<QDateEdit>(page(), from)->setDate(first);
        child<QDateEdit>(page(), to)->setDate(last);
    }
    void choose(const QString& list, int index) { child<QComboBox>(page(), list)->setCurrentIndex(index); }
    QStringList choices(const QString& list) const {
        auto* c = child<QComboBox>(page(), list);
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }
    // The texts of one grid column, as shown (every row read).
    QStringList shown(const QString& grid, int col) const {
        QAbstractItemModel* m = child<QTableView>(page(), grid)->model();
        while (m->canFetchMore({}))
            m->fetchMore({});
        QStringList texts;
        for (int r = 0; r < m->rowCount(); ++r)
            texts << m->index(r, col).data().toString();
        return texts;
    }
    QStringList titles(const QString& grid) const {
        QAbstractItemModel* m = child<QTableView>(page(), grid)->model();
        QStringList t;
        for (int c = 0; c < m->columnCount(); ++c)
            t << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return t;
    }
};

} // namespace test

#pragma once

// Shared by the goods tests: the subsystem plugged into the main window, rows written straight
// into the database, and the goods page driven the way an operator does.

#include "core/Database.h"
#include "core/Permissions.h"
#include "core/RowWriter.h"
#include "goods/Install.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QVariantMap>
#include <QtTest>

namespace test {

// The goods page and the guides dialog registered for one test (before the main window exists).
struct GoodsInstalled {
    GoodsInstalled() { goods::install(); }
    ~GoodsInstalled() { shell::Subsystems::clear(); }
};

// A row with the given columns, written straight into table (a name from the tests only).
inline void addRow(core::Database& db, const QString& table, const QVariantMap& columns) {
    core::ColumnValues row;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.append({it.key(), it.value()});
    core::insertRow(db, table, row);
}

inline void addGoods(core::Database& db, const QString& code, const QString& name, const QString& category,
                     const QVariantMap& more = {}) {
    QVariantMap row = more;
    row.insert("编码", code);
    row.insert("名称", name);
    row.insert("分类名称", category);
    addRow(db, "Spb", row);
}

inline void addCategory(core::Database& db, const QString& name) {
    addRow(db, "SpFlb", {{"分类名称", name}});
}

// The first column of every row of a query (the tests' own SQL). A number the statement wrote
// into a text is given in its shortest form ("2000.0" and "2000.0000" both as "2000"): each
// engine writes a stored number its own way.
inline QStringList column(core::Database& db, const QString& sql) {
    static const QRegularExpression decimal(QStringLiteral("\\d+\\.\\d+"));
    QStringList values;
    core::Query(db, sql).forEachRow([&](const QVector<QVariant>& r) {
        QString text = r.at(0).toString();
        for (auto m = decimal.match(text); m.hasMatch();) {
            const QString shortest = core::Money::parse(m.captured()).toGeneral();
            text.replace(m.capturedStart(), m.capturedLength(), shortest);
            m = decimal.match(text, m.capturedStart() + shortest.size());
        }
        values << text;
    });
    return values;
}

inline QStringList captions(const ui::ScriptedMessages& messages) {
    QStringList c;
    for (const ui::MessageBox& b : messages.shown())
        c << b.caption;
    return c;
}

inline void typeInto(const QObject* parent, const QString& name, const QString& text) {
    auto* field = child<QWidget>(parent, name);
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->clear();
    typeText(field, text);
}

inline void click(const QObject* parent, const QString& name) {
    QPushButton* b = child<QPushButton>(parent, name);
    QVERIFY2(b->isEnabled(), qPrintable(name + QStringLiteral(" is disabled")));
    b->click();
}

// The texts of one grid column, as shown.
inline QStringList shown(const QObject* parent, const QString& grid, int col) {
    QAbstractItemModel* m = child<QTableView>(parent, grid)->model();
    QStringList texts;
    for (int r = 0; r < m->rowCount(); ++r)
        texts << m->index(r, col).data().toString();
    return texts;
}

// Makes the row whose column col shows text the current one of the grid.
inline void select(const QObject* parent, const QString& grid, int col, const QString& text) {
    auto* view = child<QTableView>(parent, grid);
    const int row = shown(parent, grid, col).indexOf(text);
    QVERIFY2(row >= 0, qPrintable(text));
    view->setCurrentIndex(view->model()->index(row, 0));
}

// A logged-in main window on the goods page. With flags off, the operator is 店员 without them.
struct GoodsPage {
    Fixture f;
    GoodsInstalled installed;
    std::unique_ptr<shell::TFrm_Main> main;

    explicit GoodsPage(const QList<int>& flagsOff = {},
                       const std::function<void(core::Database&)>& fill = {}) {
        if (fill)
            fill(f.db());
        if (flagsOff.isEmpty()) {
            main = f.loginAs("系统管理员", "888");
        } else {
            f.addOperator("002", "店员", "123", 1, flagsOff);
            main = f.loginAs("店员", "123");
        }
        main->switchToPage(shell::Page::Goods, 5);
    }
    QObject* page() const { return main.get(); }
    void showCategories() {
        child<QTabWidget>(page(), "PgSp")->setCurrentWidget(child<QWidget>(page(), "Tbs1"));
    }
    void showGoods() { child<QTabWidget>(page(), "PgSp")->setCurrentWidget(child<QWidget>(page(), "Tbs2")); }
    QString label(const QString& name) const { return child<QLabel>(page(), name)->text(); }
    bool groupShown(const QString& name) const { return !child<QGroupBox>(page(), name)->isHidden(); }
};

} // namespace test

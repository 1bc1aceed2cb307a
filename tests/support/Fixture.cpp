#include "support/Fixture.h"

#include "core/Clock.h"
#include "core/DatabaseSetup.h"
#include "core/OperatorStore.h"
#include "core/Permissions.h"
#include "core/RowWriter.h"
#include "core/Settings.h"
#include "shell/TFrm_Main.h"
#include "ui/Lifecycle.h"
#include "ui/Modal.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace test {

const QString Fixture::kKey = QStringLiteral("QmzrTd");

ModalScript::ModalScript() {
    ui::setModalHandler([this](QDialog& dlg) {
        if (steps_.empty()) {
            ++unexpected_;
            dlg.reject();
            return;
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step(dlg);
    });
}

ModalScript::~ModalScript() {
    ui::setModalHandler(nullptr);
}

Fixture::Fixture() {
    QDir(dir_.path()).mkpath(QStringLiteral("database"));
    core::Settings::overrideAppDir(dir_.path());
    core::createDatabase(core::Settings::databasePath(), kKey);
    dm_ = std::make_unique<core::TDM>(core::Settings::databasePath(), kKey);
    ui::Messages::install(&messages_);
    ui::Lifecycle::setQuitHandler([this] { ++quits_; });
    ui::Lifecycle::setStartHandler([this](const QString& program, const QStringList& args) {
        started_.append(QStringList{program} + args);
        return true;
    });
}

Fixture::~Fixture() {
    ui::Messages::install(nullptr);
    ui::Lifecycle::setQuitHandler(nullptr);
    ui::Lifecycle::setStartHandler(nullptr);
    dm_.reset();
    core::Settings::overrideAppDir(QString());
}

void Fixture::addOperator(const QString& number, const QString& userName, const QString& password, int kind,
                          const QList<int>& flagsOff) {
    core::OperatorFields op;
    op.number = number;
    op.userName = userName;
    op.password = password;
    op.kind = static_cast<core::OperatorKind>(kind);
    for (int id = 1; id <= core::kPermissionCount; ++id)
        op.rights << !flagsOff.contains(id);
    if (core::insertOperator(db(), op) != core::OperatorSaveResult::Saved)
        qFatal("operator %s could not be added", qPrintable(userName));
}

void Fixture::setFlag(const QString& userName, int id, bool on) {
    core::Query(
        db(), QStringLiteral("update manager set %1=:on where 用户名=:user").arg(core::permissionColumn(id)))
        .bind(QStringLiteral(":on"), on)
        .bind(QStringLiteral(":user"), userName)
        .exec();
}

qlonglong Fixture::operatorKey(const QString& number) {
    const core::RecordSet rs = core::Query(db(), QStringLiteral("select ID from manager where 编号=:n"))
                                   .bind(QStringLiteral(":n"), number)
                                   .open();
    return rs.isEmpty() ? -1 : rs.value(0, 0).toLongLong();
}

void addMember(core::Database& db, const QVariantMap& columns) {
    core::ColumnValues row;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.append({it.key(), it.value()});
    core::insertRow(db, QStringLiteral("Member"), row);
}

FixedClock::FixedClock(const QDateTime& t) {
    core::Clock::set(t);
}

FixedClock::~FixedClock() {
    core::Clock::set(QDateTime());
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

std::unique_ptr<shell::TFrm_Main> Fixture::loginAs(const QString& userName, const QString& password) {
    modals_.then([userName, password](QDialog& dlg) {
        auto* users = child<QComboBox>(&dlg, QStringLiteral("CbUser"));
        users->setCurrentIndex(users->findText(userName));
        child<QLineEdit>(&dlg, QStringLiteral("EdtPassword"))->setText(password);
        child<QPushButton>(&dlg, QStringLiteral("BtnLogin"))->click();
    });
    auto main = std::make_unique<shell::TFrm_Main>(*dm_);
    if (!main->loggedIn())
        qFatal("login as %s failed", qPrintable(userName));
    return main;
}

QStringList fullScans(core::Database& db, const QStringList& sql, const QStringList& tables) {
    QStringList found;
    for (const QString& statement : sql) {
        if (statement.startsWith(QLatin1String("BEGIN")) || statement.startsWith(QLatin1String("COMMIT")))
            continue;
        QStringList plan;
        core::Query(db, QStringLiteral("EXPLAIN QUERY PLAN ") + statement)
            .forEachRow([&plan](const QVector<QVariant>& r) { plan << r.last().toString(); });
        for (const QString& step : plan) {
            const QStringList words = step.split(QLatin1Char(' '));
            // "SCAN TABLE T" or, in newer engines, "SCAN T".
            const QString table = words.value(words.value(1) == QLatin1String("TABLE") ? 2 : 1);
            if (words.value(0) == QLatin1String("SCAN") && (tables.isEmpty() || tables.contains(table))) {
                found << statement + QStringLiteral("\n  ") + plan.join(QStringLiteral("\n  "));
                break;
            }
        }
    }
    return found;
}

} // namespace test

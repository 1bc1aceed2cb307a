// Lists and start-up on a generated shop (100,000 members unless KAVELO_BENCH_MEMBERS says
// otherwise), each beside its baseline: the raw engine doing the same reads. With
// KAVELO_BENCH_ENGINE=postgresql the same on the shop's copy on a server.
#include "BenchSupport.h"
#include "app/InstallSubsystems.h"
#include "core/DatabaseFiles.h"
#include "core/DatabaseSetup.h"
#include "core/Engine.h"
#include "core/PageCheck.h"
#include "core/TDM.h"
#include "members/MemberStore.h"
#include "members/TFrm_MemberList.h"
#include "shell/Startup.h"
#include "shell/TFrm_Main.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <memory>

namespace {

using bench::pressKey;
using bench::shop;

const QString kKey = QStringLiteral("QmzrTd");

// What an operator types, one key after the other; each benchmark measures the last key.
const QStringList kTyped{"1", "12", "123", "z", "zh", "张"};

// The real picker form: the text but its last key is typed beforehand, the last key is measured.
void BM_PickerKey(benchmark::State& state) {
    const QString typed = kTyped.at(state.range(0));
    members::TFrm_MemberList picker(bench::shopSession());
    auto* search = picker.findChild<QLineEdit*>(QStringLiteral("EdtSearch"));
    auto* grid = picker.findChild<QTableView*>(QStringLiteral("DgList"));
    search->setText(typed);
    search->end(false);
    for (auto _ : state) {
        // Back to the text before the last key, searched as the operator left it.
        state.PauseTiming();
        pressKey(search, Qt::Key_Backspace, QString());
        state.ResumeTiming();
        pressKey(search, Qt::Key_unknown, typed.back());
        benchmark::DoNotOptimize(grid->model()->rowCount());
    }
    state.counters["rows"] = grid->model()->rowCount();
    state.SetLabel(typed.toStdString());
}
BENCHMARK(BM_PickerKey)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Opening the picker: reading every member's search text into memory and the first screen.
void BM_PickerOpen(benchmark::State& state) {
    for (auto _ : state) {
        members::TFrm_MemberList picker(bench::shopSession());
        benchmark::DoNotOptimize(
            picker.findChild<QTableView*>(QStringLiteral("DgList"))->model()->rowCount());
    }
}
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond);

// Baseline: the raw engine reading the same four columns of every member.
void BM_PickerOpen_baseline(benchmark::State& state) {
    for (auto _ : state) {
        qlonglong n = 0;
        core::Query(shop(), QStringLiteral("select ID, 会员卡号, 拼音, 姓名 from Member"))
            .forEachRow([&n](const QVector<QVariant>&) { ++n; });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PickerOpen_baseline)->Name("BM_PickerOpen/baseline")->Unit(benchmark::kMillisecond);

// Baseline: what the picker did before, the engine matching the three columns for the first screen.
void BM_PickerKey_baseline(benchmark::State& state) {
    const QString typed = kTyped.at(state.range(0));
    for (auto _ : state) {
        const core::RecordSet rs =
            core::Query(shop(), QStringLiteral("select ID, * from Member where 会员卡号||拼音||姓名 like :t "
                                               "order by ID limit 200"))
                .bind(QStringLiteral(":t"), QLatin1Char('%') + typed + QLatin1Char('%'))
                .open();
        benchmark::DoNotOptimize(rs.rowCount());
    }
    state.SetLabel(typed.toStdString());
}
BENCHMARK(BM_PickerKey_baseline)
    ->Name("BM_PickerKey/baseline")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond);

// The member page's searches: time to the first screen through the list model, with the
// resident memory after it (it must not grow with the number of matches).
struct Search {
    int column; // index into members::queryColumns(); -1: every member
    members::Match match;
    const char* text; // none: the middle member's card, cut to cardDigits
    int cardDigits = 0;
};
const Search kSearches[] = {
    {-1, members::Match::Prefix, ""},       {0, members::Match::Prefix, nullptr, 4},
    {0, members::Match::Exact, nullptr, 8}, {1, members::Match::Prefix, "zs"},
    {2, members::Match::Prefix, "张"},      {3, members::Match::Exact, "金卡会员"},
    {6, members::Match::Prefix, "139"},     {7, members::Match::Prefix, "1"},
};

QString textOf(const Search& s) {
    if (s.text)
        return QString::fromUtf8(s.text);
    return bench::middleCard().left(s.cardDigits);
}

std::unique_ptr<core::ListSource> searchOf(const Search& s) {
    return s.column < 0 ? members::memberList(shop())
                        : members::memberSearch(shop(), s.column, s.match, textOf(s));
}

void BM_MemberPageFirstScreen(benchmark::State& state) {
    const Search& s = kSearches[state.range(0)];
    ui::RecordModel model({{QStringLiteral("会员卡号"), QStringLiteral("会员卡号")}});
    const double before = bench::residentBytes();
    for (auto _ : state) {
        model.setSource(searchOf(s));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
    state.counters["MB_after"] = (bench::residentBytes() - before) / 1e6;
    state.SetLabel(s.column < 0
                       ? "all"
                       : (members::queryColumns().at(s.column) + QLatin1Char(' ') + textOf(s)).toStdString());
}
BENCHMARK(BM_MemberPageFirstScreen)->DenseRange(0, std::size(kSearches) - 1)->Unit(benchmark::kMillisecond);

// Baseline: the raw statement reading the same first screen.
void BM_MemberPageFirstScreen_baseline(benchmark::State& state) {
    const Search& s = kSearches[state.range(0)];
    // The engine's own way of matching without letter case, so that its index can serve it.
    QString where;
    if (s.column >= 0) {
        const QString column = members::queryColumns().at(s.column);
        where =
            QStringLiteral(" where ") + (s.match == members::Match::Prefix
                                             ? shop().engine().likeIgnoringCase(column, QStringLiteral(":t"))
                                             : column + QStringLiteral("=:t"));
    }
    for (auto _ : state) {
        core::Query q(shop(), QStringLiteral("select ID, * from Member") + where +
                                  QStringLiteral(" order by ID limit 200"));
        if (s.column >= 0)
            q.bind(QStringLiteral(":t"),
                   textOf(s) + (s.match == members::Match::Prefix ? QStringLiteral("%") : QString()));
        benchmark::DoNotOptimize(q.open().rowCount());
    }
}
BENCHMARK(BM_MemberPageFirstScreen_baseline)
    ->Name("BM_MemberPageFirstScreen/baseline")
    ->DenseRange(0, std::size(kSearches) - 1)
    ->Unit(benchmark::kMillisecond);

// Start-up: open with the key and every check the program makes before the login dialog.
void BM_StartupOpen(benchmark::State& state) {
    if (bench::onServer()) {
        bench::shop(); // the copy made before timing
        for (auto _ : state) {
            core::TDM dm(bench::serverShop());
            benchmark::DoNotOptimize(dm.db().isOpen());
        }
        return;
    }
    const QString path = bench::shopDatabase(bench::shopMembers());
    for (auto _ : state) {
        core::TDM dm(path, kKey);
        benchmark::DoNotOptimize(dm.db().isOpen());
    }
}
BENCHMARK(BM_StartupOpen)->Unit(benchmark::kMillisecond);

// Baseline: open, key, first read.
void BM_StartupOpen_baseline(benchmark::State& state) {
    if (bench::onServer()) {
        bench::shop();
        for (auto _ : state) {
            core::Database db;
            db.openServer(bench::serverShop());
            benchmark::DoNotOptimize(core::Query(db, QStringLiteral("select 1")).open().rowCount());
        }
        return;
    }
    const QString path = bench::shopDatabase(bench::shopMembers());
    for (auto _ : state) {
        core::Database db;
        db.open(path, kKey);
        benchmark::DoNotOptimize(
            core::Query(db, QStringLiteral("select count(*) from sqlite_master")).open().rowCount());
    }
}
BENCHMARK(BM_StartupOpen_baseline)->Name("BM_StartupOpen/baseline")->Unit(benchmark::kMillisecond);

// From the press of the login button to the main window shown, the whole-file check started
// when the database was opened, as the program starts it; the baseline presses only once the
// check has ended, as an operator who waited at the login dialog.
void loginToMainWindow(benchmark::State& state, bool afterTheCheck) {
    installSubsystems();
    bench::shop(); // generated or copied before timing
    for (auto _ : state) {
        const std::unique_ptr<core::TDM> dm =
            bench::onServer() ? std::make_unique<core::TDM>(bench::serverShop())
                              : std::make_unique<core::TDM>(bench::shopDatabase(bench::shopMembers()), kKey);
        shell::WholeFileCheck check(*dm);
        while (afterTheCheck && !check.finished())
            QThread::msleep(5);
        QElapsedTimer pressed;
        ui::setModalHandler([&pressed](QDialog& dlg) {
            auto* login = dlg.findChild<QPushButton*>(QStringLiteral("BtnLogin"));
            if (!login) {
                dlg.reject(); // a reminder after the login is not part of the way in
                return;
            }
            auto* users = dlg.findChild<QComboBox*>(QStringLiteral("CbUser"));
            users->setCurrentIndex(users->findText(QStringLiteral("系统管理员")));
            dlg.findChild<QLineEdit*>(QStringLiteral("EdtPassword"))->setText(core::kInitialAdminPassword);
            pressed.start();
            login->click();
        });
        {
            shell::TFrm_Main main(*dm);
            if (!main.loggedIn()) {
                state.SkipWithError("the login failed");
                break;
            }
            ui::showFitted(&main);
            shell::endRunOnDamage(check, &main);
            QApplication::processEvents();
            state.SetIterationTime(double(pressed.nsecsElapsed()) / 1e9);
        }
        ui::setModalHandler(nullptr);
    }
}
void BM_LoginToMainWindow(benchmark::State& state) {
    loginToMainWindow(state, false);
}
BENCHMARK(BM_LoginToMainWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
void BM_LoginToMainWindow_baseline(benchmark::State& state) {
    loginToMainWindow(state, true);
}
BENCHMARK(BM_LoginToMainWindow_baseline)
    ->Name("BM_LoginToMainWindow/baseline")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The start-up check of the whole file as the program now makes it (every page's HMAC read
// without the engine, every money and count value), beside the engine's own page check alone.
void BM_WholeFileCheck(benchmark::State& state) {
    const QString path = bench::shopDatabase(bench::shopMembers());
    for (auto _ : state)
        core::checkLiveDatabase(path, kKey);
    state.counters["MB"] = double(core::fileSize(path)) / 1e6;
}
BENCHMARK(BM_WholeFileCheck)->Unit(benchmark::kMillisecond);

void BM_PageCheck(benchmark::State& state) {
    const QString path = bench::shopDatabase(bench::shopMembers());
    for (auto _ : state)
        benchmark::DoNotOptimize(core::checkPages(path, kKey).outcome);
}
BENCHMARK(BM_PageCheck)->Unit(benchmark::kMillisecond);

// Baseline: the engine reading every page of the tables and indexes (not the free ones).
void BM_PageCheck_baseline(benchmark::State& state) {
    const QString path = bench::shopDatabase(bench::shopMembers());
    core::Database db;
    db.open(path, kKey, core::Database::Mode::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(core::Query(db, QStringLiteral("PRAGMA quick_check")).open().rowCount());
}
BENCHMARK(BM_PageCheck_baseline)->Name("BM_PageCheck/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithRatios(argc, argv);
}

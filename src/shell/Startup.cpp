#include "shell/Startup.h"

#include "core/AppFolder.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "shell/TFrm_Main.h"
#include "ui/Lifecycle.h"
#include "ui/Messages.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>
#include <chrono>
#include <future>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace shell {

using namespace core;

QString databaseUnavailableText() {
    return QStringLiteral("软件使用的数据库文件不存在,请联系软件设计者") + QLatin1Char(' ') +
           QStringLiteral("Kavelo 技术支持（请将程序目录下的 database 文件夹情况告知我们）");
}

QString emptyKeyText() {
    return QStringLiteral("kavelo.ini 中的数据库密码（[Database] 的 Password）为空，无法打开数据库。\r\n"
                          "请填写数据库密码，或删除这一行以使用默认密码。");
}

QString folderNotWritableText(const QString& folder) {
    return QStringLiteral("数据库文件夹“%1”不能写入，软件无法保存任何数据。\r\n"
                          "请让当前用户可以写入这个文件夹，或把软件放到可以写入的文件夹中。")
        .arg(QDir::toNativeSeparators(folder));
}

void forbidCoreDumps() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

namespace {
// The database writes its journal beside the file: a folder that takes no new file takes no sale.
bool folderTakesFiles(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kavelo-write-test-XXXXXX")));
    return probe.open();
}
} // namespace

std::unique_ptr<TDM> openDatabase() {
    if (Settings::onServer()) {
        try {
            return std::make_unique<TDM>(Settings::serverAddress());
        } catch (const std::exception& e) {
            // The server's reason (unreachable, login refused, not ours) says what to fix.
            ui::plain(databaseUnavailableText() + QStringLiteral("\r\r") + QString::fromUtf8(e.what()));
            return nullptr;
        }
    }
    const QString key = Settings::databasePassword();
    if (key.isEmpty()) {
        ui::plain(emptyKeyText());
        return nullptr;
    }
    const QString folder = QFileInfo(Settings::databasePath()).absolutePath();
    if (QFileInfo(folder).isDir() && !folderTakesFiles(folder)) {
        ui::plain(folderNotWritableText(folder));
        return nullptr;
    }
    try {
        return std::make_unique<TDM>(Settings::databasePath(), key);
    } catch (const DbError& e) {
        // The reason goes along: a file someone changed says what was changed.
        ui::plain(e.code() == TDM::kUpgradeRefused
                      ? e.text()
                      : databaseUnavailableText() + QStringLiteral("\r\r") + e.text());
        return nullptr;
    } catch (const std::exception&) {
        // Missing file, wrong key, foreign or damaged file: the same message, no window.
        ui::plain(databaseUnavailableText());
        return nullptr;
    }
}

struct WholeFileCheck::Run {
    std::atomic<bool> stop{false}; // the run is ending: no need to finish
    std::future<QString> problem;  // empty when the file is sound
};

WholeFileCheck::WholeFileCheck(const TDM& dm)
    : run_(std::make_unique<Run>()) {
    run_->problem =
        std::async(std::launch::async, [check = dm.wholeFileCheck(), stop = &run_->stop]() -> QString {
            // Behind the counter's work: the operator's window comes first on a busy machine.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
            try {
                check(stop);
                return QString();
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        });
}

WholeFileCheck::~WholeFileCheck() {
    // A run ended before the check: the rest of it is not waited for.
    run_->stop = true;
    if (run_->problem.valid())
        run_->problem.wait();
}

bool WholeFileCheck::finished() const {
    return !run_->problem.valid() ||
           run_->problem.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool WholeFileCheck::passed() {
    if (!run_->problem.valid())
        return true;
    if (run_->problem.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        run_->problem.wait();
        QApplication::restoreOverrideCursor();
    }
    const QString problem = run_->problem.get();
    if (problem.isEmpty())
        return true;
    ui::plain(databaseUnavailableText() + QStringLiteral("\r\r") + problem);
    return false;
}

void endRunOnDamage(WholeFileCheck& check, QObject* context) {
    auto* poll = new QTimer(context);
    poll->setInterval(250);
    QObject::connect(poll, &QTimer::timeout, context, [poll, &check] {
        if (!check.finished())
            return;
        poll->stop();
        poll->deleteLater();
        if (!check.passed())
            ui::Lifecycle::quit(1);
    });
    poll->start();
}

int runKavelo() {
    try {
        prepareDataFolder();
    } catch (const std::exception&) {
        // No database could be made: opening it says so, as for any missing database.
    }
    std::unique_ptr<TDM> dm = openDatabase();
    if (!dm)
        return 1;
    WholeFileCheck wholeFile(*dm);
    // A file that passed the checks can still fail a read while the window is built (damage
    // further in): the run ends with the same message instead of an abort.
    std::unique_ptr<TFrm_Main> main;
    try {
        main = std::make_unique<TFrm_Main>(*dm);
    } catch (const std::exception&) {
        ui::plain(databaseUnavailableText());
        return 1;
    }
    if (!main->loggedIn())
        return 0;
    ui::showFitted(main.get());
    endRunOnDamage(wholeFile, main.get());
    return QApplication::exec();
}

} // namespace shell

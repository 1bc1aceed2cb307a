#include "core/Startup.h"

#include "core/Settings.h"
#include "core/TDM.h"
#include "core/TFrm_Main.h"
#include "ui/Messages.h"
#include "ui/Screen.h"

#include <QApplication>

namespace core {

QString databaseUnavailableText() {
    return QStringLiteral("软件使用的数据库文件不存在,请联系软件设计者") + QLatin1Char(' ') +
           QStringLiteral("Kavelo 技术支持（请将程序目录下的 database 文件夹情况告知我们）");
}

QString emptyKeyText() {
    return QStringLiteral("kavelo.ini 中的数据库密码（[Database] 的 Password）为空，无法打开数据库。\r\n"
                          "请填写数据库密码，或删除这一行以使用默认密码。");
}

std::unique_ptr<TDM> openDatabase() {
    const QString key = Settings::databasePassword();
    if (key.isEmpty()) {
        ui::plain(emptyKeyText());
        return nullptr;
    }
    try {
        return std::make_unique<TDM>(Settings::databasePath(), key);
    } catch (const std::exception&) {
        // Missing file, wrong key, foreign or damaged file: the same message, no window.
        ui::plain(databaseUnavailableText());
        return nullptr;
    }
}

int runKavelo() {
    std::unique_ptr<TDM> dm = openDatabase();
    if (!dm)
        return 1;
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
    return QApplication::exec();
}

} // namespace core

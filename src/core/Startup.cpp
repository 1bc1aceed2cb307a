#include "core/Startup.h"

#include "core/Settings.h"
#include "core/TDM.h"
#include "core/TFrm_Main.h"
#include "ui/Messages.h"

#include <QApplication>

namespace core {

QString databaseUnavailableText() {
    return QStringLiteral("软件使用的数据库文件不存在,请联系软件设计者") + QLatin1Char(' ') +
           QStringLiteral("Kavelo 技术支持（请将程序目录下的 database 文件夹情况告知我们）");
}

std::unique_ptr<TDM> openDatabase() {
    try {
        return std::make_unique<TDM>(Settings::databasePath(), Settings::databasePassword());
    } catch (const std::exception&) {
        // Missing file, wrong key, foreign or damaged file: the same message, no window.
        ui::plain(databaseUnavailableText());
        return nullptr;
    }
}

int runKavelo() {
    QApplication::setApplicationDisplayName(ui::appTitle());
    std::unique_ptr<TDM> dm = openDatabase();
    if (!dm)
        return 1;
    TFrm_Main main(*dm);
    if (!main.loggedIn())
        return 0;
    main.show();
    return QApplication::exec();
}

} // namespace core

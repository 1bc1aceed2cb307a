#include "ui/Icons.h"

#include <QFile>

// Resources of a static library must be registered by hand.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace ui {

QIcon icon(const char* name) {
    static const bool registered = (initIconResources(), true);
    Q_UNUSED(registered);
    const QString path = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace ui

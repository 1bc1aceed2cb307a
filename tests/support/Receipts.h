#pragma once

#include "consumption/Receipts.h"
#include "core/Settings.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

namespace test {

// The delivered receipt templates in the test's application folder, and receipts written as PDF
// files (there is no printer here anyway).
inline void deliverReceipts(const Fixture& f) {
    QDir(f.appDir()).mkpath(QStringLiteral("Report"));
    for (core::ReceiptKind kind : {core::ReceiptKind::ByAmount, core::ReceiptKind::Cart,
                                   core::ReceiptKind::Uses, core::ReceiptKind::Recharge}) {
        QFile file(consumption::templatePath(kind));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(consumption::defaultTemplate(kind).toUtf8());
    }
    QFile ini(core::Settings::iniPath());
    if (!ini.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(ini.fileName()));
    ini.write("[Receipt]\nPrinter=pdf\n");
}

} // namespace test

#include "queries/ListExport.h"

#include "core/ListSource.h"
#include "queries/TDBGridToExcel.h"
#include "queries/TFrm_Gauge.h"
#include "ui/Lifecycle.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDir>

namespace queries {

ListExport::~ListExport() {
    // A window without a main window is ours, but only while the application still exists.
    if (gauge_ && !gauge_->parent() && QCoreApplication::instance())
        delete gauge_.data();
}

TFrm_Gauge& ListExport::gauge(QWidget* parent) {
    if (!gauge_)
        gauge_ = new TFrm_Gauge(parent ? parent->window() : nullptr);
    return *gauge_;
}

void ListExport::run(const ui::RecordModel& shown, std::unique_ptr<core::ListSource> rows, QWidget* parent) {
    // The window stays usable while rows are written, and every list shares the one exporter.
    if (running_) {
        ui::notice(QStringLiteral("正在导出数据，请等待当前导出完成。"));
        return;
    }
    running_ = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};

    TDBGridToExcel& exporter = gauge(parent).Grdtxcl1();
    if (exporter.ExportGrid(shown, std::move(rows)) == 0)
        return;
    const QString file = exporter.writtenFile();
    ui::Lifecycle::openDocument(file);
    ui::notice(QStringLiteral("数据已导出到文件：\r\n") + QDir::toNativeSeparators(file));
}

} // namespace queries

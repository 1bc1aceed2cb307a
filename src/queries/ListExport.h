#pragma once

#include <QPointer>
#include <memory>

class QWidget;

namespace core {
class ListSource;
}
namespace ui {
class RecordModel;
}

namespace queries {

class TFrm_Gauge;

// What an export button starts (the program's list exporter): the list written by the one
// exporter of the progress window, one export at a time, then the workbook opened with the
// desktop's spreadsheet program and its place told.
class ListExport {
public:
    ListExport() = default;
    ~ListExport();
    ListExport(const ListExport&) = delete;
    ListExport& operator=(const ListExport&) = delete;

    void run(const ui::RecordModel& shown, std::unique_ptr<core::ListSource> rows, QWidget* parent);

private:
    TFrm_Gauge& gauge(QWidget* parent);

    // Belongs to the main window, as the window lives as long as it; made anew only for a new one.
    QPointer<TFrm_Gauge> gauge_;
    bool running_ = false;
};

} // namespace queries

#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TFrm_Gauge;
}

namespace queries {

class TDBGridToExcel;

// The export's progress window: it holds the one exporter of the program, Grdtxcl1, with the
// settings every export uses, and follows its progress: shown when an export begins, its bar
// moving with each row, hidden when the export ends. 取消 (or Esc) stops the export under way.
// Created once and kept.
class TFrm_Gauge : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Gauge(QWidget* parent = nullptr);
    ~TFrm_Gauge() override;

    TDBGridToExcel& Grdtxcl1() { return *Grdtxcl1_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private slots:
    void Grdtxcl1WorkBegin(int AWorkCountMax);
    void Grdtxcl1Work(int AWorkCount);
    void Grdtxcl1WorkEnd();

private:
    const std::unique_ptr<Ui::TFrm_Gauge> ui;
    TDBGridToExcel* Grdtxcl1_;
};

} // namespace queries

/*
 * Sets up the one exporter with fixed layout and fonts and ties its three signals to this window:
 * OnWorkBegin sizes the bar and shows the window, OnWork moves the bar, OnWorkEnd hides it. 取消 and
 * Esc only ask the exporter to stop; the request is seen when the exporter passes pending events.
 */
#include "queries/TFrm_Gauge.h"

#include "queries/TDBGridToExcel.h"
#include "ui/Screen.h"
#include "ui_TFrm_Gauge.h"

#include <QKeyEvent>

namespace queries {

namespace {

SheetFont sheetFont(const QString& name, double size, bool bold = false) {
    SheetFont f;
    f.name = name;
    f.size = size;
    f.bold = bold;
    return f;
}

} // namespace

// The hints leave a title bar with no system buttons; the exporter is a QObject child of this
// window and is deleted with it.
TFrm_Gauge::TFrm_Gauge(QWidget* parent)
    : QWidget(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , ui(std::make_unique<Ui::TFrm_Gauge>())
    , Grdtxcl1_(new TDBGridToExcel(this)) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("Frm_Gauge"));
    setFixedSize(396, 45);

    Grdtxcl1_->setObjectName(QStringLiteral("Grdtxcl1"));
    Grdtxcl1_->setDataBeginCol(1);
    Grdtxcl1_->setDataBeginRow(1);
    Grdtxcl1_->setMergeTitle(false);
    Grdtxcl1_->setGrid(true);
    Grdtxcl1_->setMAX_VAR_ONCE(1000);
    // No colour: the spreadsheet's automatic colour, which is the window-text colour.
    Grdtxcl1_->setTitleFont(sheetFont(QStringLiteral("黑体"), 12));
    Grdtxcl1_->setHeadFont(sheetFont(QStringLiteral("宋体"), 11, true));
    Grdtxcl1_->setDataFont(sheetFont(QStringLiteral("宋体"), 10));

    connect(Grdtxcl1_, &TDBGridToExcel::OnWorkBegin, this, &TFrm_Gauge::Grdtxcl1WorkBegin);
    connect(Grdtxcl1_, &TDBGridToExcel::OnWork, this, &TFrm_Gauge::Grdtxcl1Work);
    connect(Grdtxcl1_, &TDBGridToExcel::OnWorkEnd, this, &TFrm_Gauge::Grdtxcl1WorkEnd);
    connect(ui->BtnCancel, &QPushButton::clicked, Grdtxcl1_, &TDBGridToExcel::cancel);
}

void TFrm_Gauge::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Grdtxcl1_->cancel();
        return;
    }
    QWidget::keyPressEvent(e);
}

TFrm_Gauge::~TFrm_Gauge() = default;

// The maximum is the list's row count at the start, capped at INT_MAX by the exporter.
void TFrm_Gauge::Grdtxcl1WorkBegin(int AWorkCountMax) {
    ui->Gauge1->setMinimum(0);
    ui->Gauge1->setMaximum(AWorkCountMax);
    ui->Gauge1->setValue(0);
    show();
    ui::centreOnScreen(this);
    // Enter, Space or Esc stop the export without reaching for the mouse.
    activateWindow();
    ui->BtnCancel->setFocus();
}

void TFrm_Gauge::Grdtxcl1Work(int AWorkCount) {
    // Rows added to the list while it is written make it longer than counted at the start.
    if (AWorkCount > ui->Gauge1->maximum())
        ui->Gauge1->setMaximum(AWorkCount);
    ui->Gauge1->setValue(AWorkCount);
}

// The exporter emits OnWorkEnd on every way out of an export, cancel and thrown errors included,
// so the window does not stay shown.
void TFrm_Gauge::Grdtxcl1WorkEnd() {
    hide();
}

} // namespace queries

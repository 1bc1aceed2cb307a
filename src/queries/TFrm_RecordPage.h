#pragma once

#include "queries/RecordPageSetup.h"
#include "shell/Subsystems.h"

#include <QVector>
#include <memory>

class QLineEdit;

namespace Ui {
class TFrm_RecordPage;
}
namespace core {
class Session;
}

namespace ui {
class RecordModel;
}
namespace core {
class Database;
}

namespace queries {

struct VoidResult;

// A record query page of the main window (sales, recharges or points conversions): the search
// above, the records found in the middle, their totals below. The three pages differ only in
// their setup; the handlers below serve all three (the sales page's names first).
class TFrm_RecordPage : public shell::PageContent {
    Q_OBJECT
public:
    TFrm_RecordPage(core::Session& session, RecordKind kind, QWidget* parent = nullptr);
    ~TFrm_RecordPage() override;

    // The menu entry, after the main window's permission check: the page initialisation.
    void activate() override;

    const ui::RecordModel& model() const { return *model_; }

private slots:
    void queryClick();      // Btn_XfJLcxClick, Btn_CzJLcx1Click, Btn_JFDhCx2Click
    void matchModeClick();  // XfJLcx_Rdg1Click, CzJLcx_RDg1Click, Jfdhcx_Rdg1Click
    void exportClick();     // Btn_XfJLcxDcClick, Btn_CzJLcxDcClick, Btn_JFDhCxDcClick
    void initialiseClick(); // btnXfListCshClick, Btn_CzJLcxCShClick, Btn_JFDhCxCshClick
    void btnFindSpmxClick();
    void voidClick(); // BtnVoidSale, BtnVoidCharge, BtnVoidBonus

private:
    void nameControls();
    void buildTotals();
    void clearTotals();
    void showTotals();
    void printVoid(const VoidResult& result, const QString& reason);
    std::unique_ptr<core::ListSource> shownRowsAfresh();
    core::Database& db();

    const RecordPageSetup& setup_;
    const std::unique_ptr<Ui::TFrm_RecordPage> ui;
    core::Session& session_;
    ui::RecordModel* model_;
    QVector<QLineEdit*> totals_;
    RecordSearch shown_; // the search whose records the list shows
};

} // namespace queries

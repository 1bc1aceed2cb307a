#pragma once

#include "core/ListSource.h"
#include "core/Receipt.h"

#include <QWidget>
#include <functional>

namespace ui {
class RecordModel;
}

namespace core {

class TFrm_Main;

// The thirteen pages of the main window, in page-control order.
enum class Page {
    Home,
    Members,
    Goods,
    Recharge,
    Consumption,
    Points,
    SalesQuery,
    RechargeQuery,
    PointsQuery,
    GuideStats,
    GoodsStats,
    StockStats,
    SalesSummary
};
constexpr int kPageCount = 13;

// The content of one main-window page, given by the subsystem that owns it.
class PageContent : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Run each time the menu or toolbar switches to the page (the page's reset).
    virtual void activate() {}
};

// Dialogs and windows of other subsystems that the main window opens.
enum class Action {
    NewMember,
    BusinessInfo,
    Guides,
    HomePicture,
    Backup,
    ClearTables,
    BirthdayWindow,
    EventWindow
};

using PageFactory = std::function<PageContent*(TFrm_Main&)>;
// Lets the operator pick a member, among the members with these row keys (empty: every member);
// returns the card number, or an empty text.
using MemberPicker = std::function<QString(Database&, QWidget* caller, const QVector<qlonglong>& among)>;
using ActionHandler = std::function<void(TFrm_Main&)>;
// Writes a list to a spreadsheet: the columns (titles, widths, formats) and the order of the grid
// shown, and the rows read afresh from the database through rows, a page at a time.
using ListExporter =
    std::function<void(const ui::RecordModel& shown, std::unique_ptr<ListSource> rows, QWidget* parent)>;
// Shows the goods lines of a recorded cart sale (transaction id and time), over parent.
using SaleLinesViewer =
    std::function<void(Database&, const QString& id, const QString& time, QWidget* parent)>;

// Work of another subsystem on the main window at a point of its life.
using MainWindowHook = std::function<void(TFrm_Main&)>;

// Where subsystems plug their pages and dialogs into the main window, so that the core never
// depends on them. Unregistered pages show their title; unregistered actions a notice.
class Subsystems {
public:
    static void setPage(Page page, PageFactory factory);
    static void setAction(Action action, ActionHandler handler);
    static const PageFactory& page(Page page);
    static const ActionHandler& action(Action action);
    // Prints a receipt; empty until the consumption subsystem is plugged in.
    static void setReceiptPrinter(ReceiptPrinter printer);
    static const ReceiptPrinter& receiptPrinter();
    static void setTemplateDesigner(TemplateDesigner designer);
    // The member picker of the members subsystem, for the sale dialogs.
    static void setMemberPicker(MemberPicker picker);
    static const MemberPicker& memberPicker();
    static const TemplateDesigner& templateDesigner();
    // The consumption subsystem's window of a cart sale's lines, for the sales records.
    static void setSaleLinesViewer(SaleLinesViewer viewer);
    static const SaleLinesViewer& saleLinesViewer();
    // The spreadsheet exporter of the queries subsystem, for every page with an export button.
    static void setListExporter(ListExporter exporter);
    static const ListExporter& listExporter();
    // Run once after the login, before the main window is shown: windows that live for the run.
    static void setAfterLogin(MainWindowHook hook);
    static const MainWindowHook& afterLogin();
    // Run once the main window is on screen, and again each time it comes back to the front.
    static void setOnShown(MainWindowHook hook);
    static const MainWindowHook& onShown();
    static void clear();
};

} // namespace core

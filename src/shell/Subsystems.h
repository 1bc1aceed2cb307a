#pragma once

#include "core/ListSource.h"
#include "core/Receipt.h"

#include <QWidget>
#include <functional>

namespace core {
class Database;
class Session;
} // namespace core

namespace ui {
class RecordModel;
}

namespace shell {

// The pages of the main window, in page-control order.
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
    SalesSummary,
    ShiftQuery
};
constexpr int kPageCount = 14;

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
    DatabaseKey,
    AuditLog,
    ShiftClose,
    BirthdayWindow,
    EventWindow
};

// What a page or dialog of a subsystem may ask of the main window, without depending on it.
class Workspace {
public:
    virtual ~Workspace() = default;
    // The main window, parent of the dialogs it opens.
    virtual QWidget* widget() = 0;
    virtual Page currentPage() const = 0;
    virtual void setCurrentPage(Page page) = 0;
    virtual PageContent* pageContent(Page page) const = 0;
    // The home page's picture from a file; false (the picture unchanged) when it is no image.
    virtual bool setHomePicture(const QString& path) = 0;
    virtual void showHomeTitle(bool shown) = 0;
};

using PageFactory = std::function<PageContent*(core::Session&, Workspace&)>;
// Lets the operator pick a member, among the members with these row keys (empty: every member);
// returns the card number, or an empty text.
using MemberPicker = std::function<QString(core::Session&, QWidget* caller, const QVector<qlonglong>& among)>;
using ActionHandler = std::function<void(core::Session&, Workspace&)>;
// Writes a list to a spreadsheet: the columns (titles, widths, formats) and the order of the grid
// shown, and the rows read afresh from the database through rows, a page at a time.
using ListExporter = std::function<void(const ui::RecordModel& shown, std::unique_ptr<core::ListSource> rows,
                                        QWidget* parent)>;
// Shows the goods lines of a recorded cart sale (transaction id and time), over parent.
using SaleLinesViewer =
    std::function<void(core::Database&, const QString& id, const QString& time, QWidget* parent)>;
// Shows the statement of the member with this card, over parent.
using MemberStatementViewer = std::function<void(core::Session&, const QString& card, QWidget* parent)>;
// Opens the designer on a receipt's template, over parent.
using TemplateDesigner = std::function<void(core::Database&, core::ReceiptKind, QWidget* parent)>;

// Work of another subsystem on the main window at a point of its life.
using MainWindowHook = std::function<void(core::Session&, Workspace&)>;

// Where subsystems plug their pages and dialogs into the main window, so that neither the data
// layer nor the shell depends on them. Unregistered pages show their title; unregistered actions
// a notice.
class Subsystems {
public:
    static void setPage(Page page, PageFactory factory);
    static void setAction(Action action, ActionHandler handler);
    static const PageFactory& page(Page page);
    static const ActionHandler& action(Action action);
    // Prints a receipt; empty until the consumption subsystem is plugged in.
    static void setReceiptPrinter(core::ReceiptPrinter printer);
    static const core::ReceiptPrinter& receiptPrinter();
    static void setTemplateDesigner(TemplateDesigner designer);
    // The member picker of the members subsystem, for the sale dialogs.
    static void setMemberPicker(MemberPicker picker);
    static const MemberPicker& memberPicker();
    static const TemplateDesigner& templateDesigner();
    // The consumption subsystem's window of a cart sale's lines, for the sales records.
    static void setSaleLinesViewer(SaleLinesViewer viewer);
    static const SaleLinesViewer& saleLinesViewer();
    // The queries subsystem's member statement, for the member page.
    static void setMemberStatement(MemberStatementViewer viewer);
    static const MemberStatementViewer& memberStatement();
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

// The statement of the member with this card over parent, from every place that offers it: the
// operator's right is asked first (a refusal is announced); nothing while no viewer is plugged in.
void showMemberStatement(core::Session& session, const QString& card, QWidget* parent);

} // namespace shell

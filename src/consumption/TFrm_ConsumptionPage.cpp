/*
 * Builds the consumption page: a title, three large buttons for the ways of selling and a smaller
 * shift-close button, stacked and centred between stretches. Each selling button checks its own
 * permission number through the session. It then builds its dialog on the main window and shows it
 * modally only when the dialog's load() succeeds. The shift-close button looks up a handler
 * registered under shell::Action::ShiftClose and runs it with the session and workspace. If no
 * handler is registered, it tells the operator instead.
 */
#include "consumption/TFrm_ConsumptionPage.h"

#include "consumption/TFrm_HYXf3.h"
#include "consumption/TFrm_HyXF1.h"
#include "consumption/TFrm_HyXF2.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "ui/ErrorBox.h"
#include "ui/Icons.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace consumption {

namespace {
// The name gives the button its object name, and the icon name is passed to ui::icon. Every big
// button gets the same size, icon size and font, so the three line up.
QPushButton* bigButton(QWidget* parent, const char* name, const char* caption, const char* icon) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setIcon(ui::icon(icon));
    b->setIconSize(QSize(32, 32));
    b->setMinimumSize(520, 64);
    QFont f = b->font();
    f.setPointSize(14);
    b->setFont(f);
    return b;
}
} // namespace

TFrm_ConsumptionPage::TFrm_ConsumptionPage(core::Session& session, shell::Workspace& workspace,
                                           QWidget* parent)
    : shell::PageContent(parent)
    , session_(session)
    , workspace_(workspace) {
    auto* title = new QLabel(QStringLiteral("会员消费"), this);
    title->setObjectName(QStringLiteral("PnlTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(20);
    f.setBold(true);
    title->setFont(f);
    auto* layout = new QVBoxLayout(this);
    // The stretches above and below keep the block centred vertically.
    layout->addStretch();
    layout->addWidget(title);
    // The keys that press them from anywhere in the main window, shown on each.
    QPushButton* one =
        bigButton(this, "BtnXFfs1", "消费方式一:(手工输入消费金额)无需商品      F2", "calculator");
    QPushButton* two =
        bigButton(this, "BtnXfFs2", "消费方式二:(由商品算出消费金额)需要选择商品 F3", "sale-goods");
    QPushButton* three =
        bigButton(this, "BtnXFFs3", "消费方式三:按次数消费                     F4", "sale-uses");
    one->setToolTip(QStringLiteral("消费方式一（F2）"));
    two->setToolTip(QStringLiteral("消费方式二（F3）"));
    three->setToolTip(QStringLiteral("消费方式三（F4）"));
    for (QPushButton* b : {one, two, three})
        layout->addWidget(b, 0, Qt::AlignHCenter);
    // The end of the operator's shift: smaller, below the ways of selling.
    auto* shift = new QPushButton(ui::icon("sales-summary"), QStringLiteral("交班结算"), this);
    shift->setObjectName(QStringLiteral("BtnShiftClose"));
    shift->setIconSize(QSize(24, 24));
    shift->setMinimumSize(200, 40);
    layout->addSpacing(12);
    layout->addWidget(shift, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(one, &QPushButton::clicked, this, &TFrm_ConsumptionPage::BtnXFfs1Click);
    connect(two, &QPushButton::clicked, this, &TFrm_ConsumptionPage::BtnXfFs2Click);
    connect(three, &QPushButton::clicked, this, &TFrm_ConsumptionPage::BtnXFFs3Click);
    connect(shift, &QPushButton::clicked, this, &TFrm_ConsumptionPage::BtnShiftCloseClick);
}

void TFrm_ConsumptionPage::BtnXFfs1Click() {
    ui::guarded(this, [this] {
        // A refused permission returns before any dialog is built.
        if (!session_.checkPermission(23))
            return;
        // The dialog's parent is the main window rather than this page.
        TFrm_HyXF1 dlg(session_, window());
        // A dialog whose load() returned false is never shown.
        if (dlg.load())
            ui::execModal(dlg);
    });
}

void TFrm_ConsumptionPage::BtnXfFs2Click() {
    ui::guarded(this, [this] {
        if (!session_.checkPermission(24))
            return;
        TFrm_HyXF2 dlg(session_, window());
        if (dlg.load())
            ui::execModal(dlg);
    });
}

void TFrm_ConsumptionPage::BtnXFFs3Click() {
    ui::guarded(this, [this] {
        if (!session_.checkPermission(25))
            return;
        TFrm_HYXf3 dlg(session_, window());
        if (dlg.load())
            ui::execModal(dlg);
    });
}

// The dialog belongs to the queries subsystem, which asks right 63 before it opens.
void TFrm_ConsumptionPage::BtnShiftCloseClick() {
    ui::guarded(this, [this] {
        // The handler is tested as a boolean first; an empty one means no subsystem registered the
        // action.
        if (const shell::ActionHandler& close = shell::Subsystems::action(shell::Action::ShiftClose))
            close(session_, workspace_);
        else
            ui::notice(QStringLiteral("交班结算尚未提供。"));
    });
}

} // namespace consumption

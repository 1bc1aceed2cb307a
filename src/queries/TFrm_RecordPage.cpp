/*
 * Serves the sales, recharge and points conversion query pages from one form. Every difference
 * between them comes from the RecordPageSetup chosen by kind: control names, captions, columns,
 * totals, permissions and flags. A query builds a RecordSearch from the fields, binds the list to
 * it and keeps it in shown_. The totals, the export and the reload after a void all run shown_
 * again rather than reading the fields. A void checks the right, looks the record up again, asks
 * for a reason in a dialog, checks the right once more, voids, reloads, and prints a receipt when
 * a printer is installed.
 */
#include "queries/TFrm_RecordPage.h"

#include "core/Permissions.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "queries/QueryColumns.h"
#include "queries/StatisticsPage.h"
#include "queries/TFrm_VoidRecord.h"
#include "queries/VoidReceipt.h"
#include "queries/VoidStore.h"
#include "ui/DateField.h"
#include "ui/ErrorBox.h"
#include "ui/FieldWidths.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_RecordPage.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace queries {

namespace {

// The payment text a row must carry for its goods lines to be viewable.
const QString kCartSale = QStringLiteral("商品结算");
// The number of label and field pairs on each line of the totals grid.
constexpr int kTotalsPerLine = 4;

} // namespace

TFrm_RecordPage::TFrm_RecordPage(core::Session& session, RecordKind kind, QWidget* parent)
    : shell::PageContent(parent)
    , setup_(recordPageSetup(kind))
    , ui(std::make_unique<Ui::TFrm_RecordPage>())
    , session_(session)
    , model_(new ui::RecordModel(setup_.columns, this)) {
    ui->setupUi(this);
    model_->setObjectName(setup_.exportName); // the name of its exported workbook
    model_->setMutedByField(columns::kVoided);
    nameControls();
    ui->GbQuery->setTitle(setup_.groupTitle);
    ui->CbList->addItems(searchColumnCaptions());
    ui->BtnSaleLines->setVisible(setup_.showsSaleLines);
    ui->BtnVoid->setText(setup_.voidCaption);
    // Pages that fit their columns stretch every header section, not only the last one.
    ui::bindGrid(ui->Grid, model_, setup_.fitColumns ? ui::LastColumn::Stretch : ui::LastColumn::Fixed);
    if (setup_.fitColumns)
        ui->Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Runs after setupUi, because it adds to PnlTotals and layoutTotals from the form.
    buildTotals();

    ui::setUpDateField(ui->DtFrom);
    ui::setUpDateField(ui->DtTo);
    ui::installEnterToNext(ui->CbList);
    ui::installEnterRuns(ui->EdtSearch, [this] { queryClick(); });

    connect(ui->BtnQuery, &QPushButton::clicked, this, &TFrm_RecordPage::queryClick);
    // toggled fires whenever the exact button's state changes, so the match label follows every
    // switch between the two buttons.
    connect(ui->RbExact, &QRadioButton::toggled, this, &TFrm_RecordPage::matchModeClick);
    connect(ui->BtnExport, &QPushButton::clicked, this, &TFrm_RecordPage::exportClick);
    connect(ui->BtnInit, &QPushButton::clicked, this, &TFrm_RecordPage::initialiseClick);
    connect(ui->BtnVoid, &QPushButton::clicked, this, &TFrm_RecordPage::voidClick);
    // The button and the grid's double click lead to the goods lines only on pages whose setup
    // shows them.
    if (setup_.showsSaleLines) {
        connect(ui->BtnSaleLines, &QPushButton::clicked, this, &TFrm_RecordPage::btnFindSpmxClick);
        connect(ui->Grid, &QTableView::doubleClicked, this, &TFrm_RecordPage::btnFindSpmxClick);
    }
}

TFrm_RecordPage::~TFrm_RecordPage() = default;

core::Database& TFrm_RecordPage::db() {
    return session_.db();
}

// The form is shared; each page's controls carry that page's names.
void TFrm_RecordPage::nameControls() {
    ui->DtFrom->setObjectName(setup_.fromDate);
    ui->DtTo->setObjectName(setup_.toDate);
    ui->CbList->setObjectName(setup_.columnList);
    ui->LbMatch->setObjectName(setup_.matchLabel);
    ui->EdtSearch->setObjectName(setup_.searchText);
    ui->BtnQuery->setObjectName(setup_.queryButton);
    ui->RgMatch->setObjectName(setup_.matchGroup);
    // The two match buttons take the group's name plus a suffix. A group named G gives G_Mh and
    // G_Jq.
    ui->RbPrefix->setObjectName(setup_.matchGroup + QStringLiteral("_Mh"));
    ui->RbExact->setObjectName(setup_.matchGroup + QStringLiteral("_Jq"));
    ui->BtnExport->setObjectName(setup_.exportButton);
    ui->BtnInit->setObjectName(setup_.initButton);
    ui->Grid->setObjectName(setup_.grid);
    ui->BtnVoid->setObjectName(setup_.voidButton);
    if (setup_.showsSaleLines)
        ui->BtnSaleLines->setObjectName(QStringLiteral("btnFindSpmx"));
}

void TFrm_RecordPage::buildTotals() {
    for (int i = 0; i < setup_.totals.size(); ++i) {
        const TotalField& t = setup_.totals.at(i);
        auto* label = new QLabel(t.label, ui->PnlTotals);
        auto* field = new QLineEdit(ui->PnlTotals);
        field->setObjectName(t.name);
        field->setReadOnly(true);
        // Click focus keeps these read-only fields out of the Tab order.
        field->setFocusPolicy(Qt::ClickFocus);
        field->setFixedWidth(120);
        ui::showsNumbers(field);
        label->setBuddy(field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Grid row i / 4, label column 2 * (i % 4), field column one to its right. The sixth total
        // (i = 5) goes to row 1, with its label in column 2 and its field in column 3.
        ui->layoutTotals->addWidget(label, i / kTotalsPerLine, 2 * (i % kTotalsPerLine));
        ui->layoutTotals->addWidget(field, i / kTotalsPerLine, 2 * (i % kTotalsPerLine) + 1);
        // totals_ keeps the fields in setup_.totals order. showTotals relies on that by index.
        totals_ << field;
    }
    // Stretching the column after the last pair (column 8) keeps the pairs packed to the left.
    ui->layoutTotals->setColumnStretch(2 * kTotalsPerLine, 1);
}

void TFrm_RecordPage::clearTotals() {
    for (QLineEdit* field : totals_)
        field->clear();
}

void TFrm_RecordPage::activate() {
    initialiseClick();
}

void TFrm_RecordPage::initialiseClick() {
    model_->close();
    resetPeriod(ui->DtFrom, ui->DtTo);
    ui->CbList->setCurrentIndex(0);
    // Only setups with resetsMatch return to prefix matching. matchModeClick is called directly
    // because no toggled signal fires when prefix was already checked, and the label must still be
    // right.
    if (setup_.resetsMatch) {
        ui->RbPrefix->setChecked(true);
        matchModeClick();
    }
    ui->EdtSearch->clear();
    clearTotals();
    ui->EdtSearch->setFocus();
}

void TFrm_RecordPage::matchModeClick() {
    ui->LbMatch->setText(ui->RbExact->isChecked() ? QStringLiteral("等于") : QStringLiteral("类似"));
}

void TFrm_RecordPage::queryClick() {
    ui::guarded(this, [this] {
        RecordSearch search;
        search.kind = setup_.kind;
        search.column = ui->CbList->currentIndex();
        search.match = ui->RbExact->isChecked() ? Match::Exact : Match::Prefix;
        search.text = ui->EdtSearch->text();
        search.from = ui->DtFrom->date();
        search.to = ui->DtTo->date();
        // The list is bound to the search even when it finds nothing.
        model_->setSource(recordList(db(), search));
        // shown_ follows the latest search even when nothing is found, so totals and export match
        // what the list is bound to.
        shown_ = search;
        if (model_->rowCount() == 0) {
            // Whether an empty result also clears the search text depends on the page's setup.
            if (setup_.noRowsClears)
                ui->EdtSearch->clear();
            clearTotals();
            ui->EdtSearch->setFocus();
            ui::notice(QStringLiteral("没有查询到指定的记录 ！"));
            return;
        }
        // Selecting the first row gives the void and the goods lines a row to act on without a
        // click.
        ui->Grid->setCurrentIndex(model_->index(0, 0));
        showTotals();
    });
}

void TFrm_RecordPage::showTotals() {
    // The totals come from their own query on shown_. Each total reads its sum field from row 0
    // and is formatted as money or as a count, according to its setup.
    const core::RecordSet sums = recordTotals(db(), shown_);
    for (int i = 0; i < setup_.totals.size(); ++i) {
        const TotalField& t = setup_.totals.at(i);
        const QVariant sum = sums.value(0, t.sum);
        totals_.at(i)->setText(t.money ? moneyTotal(sum) : countTotal(sum));
    }
}

// The records shown, read again from their first, in the order the grid shows them.
std::unique_ptr<core::ListSource> TFrm_RecordPage::shownRowsAfresh() {
    // A new list from the first record, whatever part of the shown list the model has read so far.
    std::unique_ptr<core::ListSource> rows = recordList(db(), shown_);
    const QHeaderView* header = ui->Grid->horizontalHeader();
    const int section = header->sortIndicatorSection();
    // The grid's sort is copied only when the indicator is on a real column that the model reports
    // as sorted. Otherwise the rows keep recordList's order.
    if (section >= 0 && section < setup_.columns.size() && model_->sortedBy(section))
        rows->sortBy(setup_.columns.at(section).field, header->sortIndicatorOrder() == Qt::DescendingOrder);
    return rows;
}

void TFrm_RecordPage::exportClick() {
    ui::guarded(this, [this] {
        if (!model_->isOpen()) {
            ui::plain(QStringLiteral("列表中没有要导出的记录。"));
            return;
        }
        // The permission comes from the setup, so each page has its own. A refusal ends the click.
        if (!session_.checkPermission(setup_.exportPermission))
            return;
        const shell::ListExporter& exporter = shell::Subsystems::listExporter();
        // No exporter may be installed; the user is told, and nothing is exported.
        if (!exporter) {
            ui::notice(QStringLiteral("导出功能尚未提供。"));
            return;
        }
        // A list without rows goes to the exporter too, which then writes nothing.
        exporter(*model_, shownRowsAfresh(), this);
    });
}

void TFrm_RecordPage::btnFindSpmxClick() {
    ui::guarded(this, [this] {
        if (!model_->isOpen()) {
            ui::notice(QStringLiteral("请选择交易记录后，再点击[查看商品消费明细]按钮。"));
            return;
        }
        int row = ui->Grid->currentIndex().row();
        // With no current index but rows in the list, the first row is used. With no rows, the
        // payment text stays empty and fails the check below.
        if (row < 0 && model_->rowCount() > 0)
            row = 0;
        const QString kind = row < 0 ? QString() : model_->fieldValue(row, columns::kPayment).toString();
        if (kind != kCartSale) {
            ui::notice(QStringLiteral("[支付方式]为商品结算的才有商品明细。"));
            return;
        }
        const shell::SaleLinesViewer& viewer = shell::Subsystems::saleLinesViewer();
        if (!viewer) {
            ui::notice(QStringLiteral("商品消费明细尚未提供。"));
            return;
        }
        // The viewer is given the row's sale id and sale time as text, along with the database and
        // this page as parent.
        viewer(db(), model_->fieldValue(row, columns::kSaleId).toString(),
               model_->fieldValue(row, columns::kSaleTime).toString(), this);
    });
}

void TFrm_RecordPage::voidClick() {
    ui::guarded(this, [this] {
        // The void right is checked before any row or record is looked at.
        if (!session_.checkPermission(core::kRightVoid))
            return;
        const int row = ui->Grid->currentIndex().row();
        if (!model_->isOpen() || row < 0) {
            ui::notice(QStringLiteral("请先查询并选中要撤销的记录。"));
            return;
        }
        // Only the record key is taken from the list. The record is then read again, so one voided
        // or deleted since the query is refused.
        const qlonglong key = model_->fieldValue(row, columns::kRecordKey).toLongLong();
        const std::optional<VoidCandidate> record = voidCandidate(db(), setup_.kind, key);
        if (!record || record->voided) {
            VoidResult refused;
            // A record that still exists but is already voided gives AlreadyVoided. One that is no
            // longer found gives Gone.
            refused.outcome = record ? VoidOutcome::AlreadyVoided : VoidOutcome::Gone;
            ui::notice(voidRefusalText(refused));
            return;
        }
        TFrm_VoidRecord dialog(*record, this);
        if (ui::execModal(dialog) != QDialog::Accepted)
            return;
        // The right is asked again: it may have been taken away while the dialog was open.
        if (!session_.checkPermission(core::kRightVoid))
            return;
        // The reason comes from the accepted dialog, and the session's operator is recorded with
        // the void.
        const VoidResult result = voidRecord(db(), setup_.kind, key, dialog.reason(), session_.op());
        // Any outcome other than Voided is shown as its refusal text, and the list and totals stay
        // as they were.
        if (result.outcome != VoidOutcome::Voided) {
            ui::notice(voidRefusalText(result));
            return;
        }
        // The list shows the record struck out, the totals without it.
        const int shownRow = row;
        // Reloading from shown_ shows the voided row struck out, through the field set muted in
        // the constructor.
        model_->setSource(recordList(db(), shown_));
        // The old row is selected again only when the reloaded list can reach that index.
        if (model_->ensureRow(shownRow))
            ui->Grid->setCurrentIndex(model_->index(shownRow, 0));
        showTotals();
        ui::notice(QStringLiteral("撤销成功。"));
        // Printing comes after the success notice, and only for a successful void.
        printVoid(result, dialog.reason());
    });
}

void TFrm_RecordPage::printVoid(const VoidResult& result, const QString& reason) {
    const core::ReceiptPrinter& print = shell::Subsystems::receiptPrinter();
    // Nothing is printed when no printer is installed or the result carries no record.
    if (!print || !result.record)
        return;
    // The void caption, without its first two characters, names the receipt.
    const VoidReceipt receipt = voidReceipt(result, setup_.voidCaption.mid(2), reason, session_.op());
    print(db(), core::ReceiptKind::Void, receipt.variables, receipt.lines);
}

} // namespace queries

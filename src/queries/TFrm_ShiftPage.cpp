/*
 * Builds the shift-record query page from a range of days, an operator list, a grid and a count
 * label. activate resets the page to the last thirty days and fills the operator list according to
 * right 1. BtnShiftQueryClick checks the shift-close right and the range, loads shiftList for the
 * chosen search into the grid and keeps that search in shown_. BtnShiftExportClick hands the
 * exporter the model and a fresh shiftList for shown_, so an export follows the last query run,
 * not whatever the fields hold now. Every handler runs inside ui::guarded.
 */
#include "queries/TFrm_ShiftPage.h"

#include "core/Clock.h"
#include "core/Permissions.h"
#include "core/Session.h"
#include "queries/QueryColumns.h"
#include "ui/DateField.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace queries {

namespace {
// The operator list's first entry: every operator's shifts.
const QString kAllOperators = QStringLiteral("（全部）");
} // namespace

TFrm_ShiftPage::TFrm_ShiftPage(core::Session& session, QWidget* parent)
    : shell::PageContent(parent)
    , session_(session) {
    auto* layout = new QVBoxLayout(this);
    auto* query = new QGroupBox(QStringLiteral("交班记录查询"), this);
    query->setObjectName(QStringLiteral("GbShiftQuery"));
    auto* row = new QHBoxLayout(query);
    // Adds a captioned date field to the query row; the label's buddy lets its &-letter move focus
    // to the field. The field starts with QDate(), and activate sets the real dates.
    const auto dateField = [this, query, row](const char* name, const char* caption) {
        auto* label = new QLabel(QString::fromUtf8(caption), query);
        QDateEdit* field = ui::newDateField(QString::fromLatin1(name), QDate(), query);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field);
        return field;
    };
    from_ = dateField("DtShiftFrom", "交班日期从(&F)");
    to_ = dateField("DtShiftTo", "到(&D)");
    auto* operatorLabel = new QLabel(QStringLiteral("交班操作员(&Y)"), query);
    operator_ = new QComboBox(query);
    operator_->setObjectName(QStringLiteral("CbShiftOperator"));
    operator_->setMinimumContentsLength(8);
    operatorLabel->setBuddy(operator_);
    row->addWidget(operatorLabel);
    row->addWidget(operator_);
    auto* run = new QPushButton(QStringLiteral("查询(&R)"), query);
    run->setObjectName(QStringLiteral("BtnShiftQuery"));
    auto* exporter = new QPushButton(QStringLiteral("导出到Excel(&E)"), query);
    exporter->setObjectName(QStringLiteral("BtnShiftExport"));
    row->addWidget(run);
    row->addWidget(exporter);
    row->addStretch();
    layout->addWidget(query);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DgShifts"));
    model_ = new ui::RecordModel(shiftColumns(), this);
    model_->setObjectName(QStringLiteral("交班记录")); // the name of its exported workbook
    ui::bindGrid(grid_, model_, ui::LastColumn::Stretch);
    // Newest first is the list's own order; a click on a title does not change it.
    grid_->horizontalHeader()->setSectionsClickable(false);
    grid_->horizontalHeader()->setSortIndicatorShown(false);
    layout->addWidget(grid_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("LbShiftCount"));
    layout->addWidget(count_);

    // Enter in the operator list runs the query, just as the 查询 button does.
    ui::installEnterRuns(operator_, [this] { BtnShiftQueryClick(); });
    connect(run, &QPushButton::clicked, this, &TFrm_ShiftPage::BtnShiftQueryClick);
    connect(exporter, &QPushButton::clicked, this, &TFrm_ShiftPage::BtnShiftExportClick);
}

TFrm_ShiftPage::~TFrm_ShiftPage() = default;

void TFrm_ShiftPage::activate() {
    ui::guarded(this, [this] {
        // Closing the model and dropping shown_ together make an export refuse until a new query
        // runs.
        model_->close();
        shown_.reset();
        count_->clear();
        const QDate today = core::Clock::today();
        // The default range runs from thirty days before today through today, both ends included.
        from_->setDate(today.addDays(-30));
        to_->setDate(today);
        operator_->clear();
        // Every operator's shifts for one who manages the operators; one's own for the others.
        if (session_.hasPermission(1))
            operator_->addItems(QStringList{kAllOperators} + shiftOperators(session_.db()));
        else
            operator_->addItem(session_.op());
        // The list can be changed only when it has more than one entry: an operator without right
        // 1 sees just their own name, greyed out.
        operator_->setEnabled(operator_->count() > 1);
        from_->setFocus();
    });
}

void TFrm_ShiftPage::BtnShiftQueryClick() {
    ui::guarded(this, [this] {
        // The query runs only for an operator holding kRightShiftClose; otherwise nothing is read.
        if (!session_.checkPermission(core::kRightShiftClose))
            return;
        // Equal dates pass, so from and to on the same day query that single day.
        if (from_->date() > to_->date()) {
            ui::refuse({QStringLiteral("提示"), ui::Icon::Information},
                       QStringLiteral("开始日期不能晚于结束日期！"), from_);
            return;
        }
        ShiftSearch search;
        search.from = from_->date();
        search.to = to_->date();
        // Another operator's shifts only while the operator may manage the operators.
        const QString chosen = operator_->currentText();
        if (!session_.hasPermission(1))
            search.operatorName = session_.op();
        else if (chosen != kAllOperators)
            search.operatorName = chosen;
        model_->setSource(shiftList(session_.db(), search));
        // Recorded after the rows are set, so an export repeats exactly this search even if the
        // fields are edited later.
        shown_ = search;
        // The count label uses totalRows, while the empty check below uses rowCount.
        count_->setText(QStringLiteral("共 %1 个班次").arg(model_->totalRows()));
        if (model_->rowCount() == 0) {
            ui::notice(QStringLiteral("没有查询到指定的记录 ！"));
            return;
        }
        // Selects the first row, the newest shift, and moves focus into the grid so the arrow keys
        // browse at once.
        grid_->setCurrentIndex(model_->index(0, 0));
        grid_->setFocus();
    });
}

void TFrm_ShiftPage::BtnShiftExportClick() {
    ui::guarded(this, [this] {
        // Both a recorded search and an open model are needed; activate clears both.
        if (!shown_ || !model_->isOpen()) {
            ui::plain(QStringLiteral("列表中没有要导出的记录。"));
            return;
        }
        // The right is checked after the empty-list test, so with nothing shown the operator gets
        // that message first.
        if (!session_.checkPermission(core::kRightShiftClose))
            return;
        const shell::ListExporter& exporter = shell::Subsystems::listExporter();
        // The exporter is a callable that is empty when no export subsystem has been set.
        if (!exporter) {
            ui::notice(QStringLiteral("导出功能尚未提供。"));
            return;
        }
        // The rows are read again from the database for shown_, so the workbook holds the current
        // records of that search rather than a copy of the grid.
        exporter(*model_, shiftList(session_.db(), *shown_), this);
    });
}

} // namespace queries

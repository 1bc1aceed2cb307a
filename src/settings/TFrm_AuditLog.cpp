/*
 * Shows the audit log in a grid, filtered by a date range, an operator and a kind, with the before
 * and after texts of the current row in two read-only fields below. load fills the operator list
 * from the database and then runs the first query. Each query replaces the model's source, shows
 * the total and makes the first row current. The model's reset and the selection's row signal then
 * refill the two fields through showCurrent. Export hands the model and a fresh query with the
 * same filter to the exporter the shell has installed.
 */
#include "settings/TFrm_AuditLog.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "settings/AuditColumns.h"
#include "settings/AuditStore.h"
#include "shell/Subsystems.h"
#include "ui/DateField.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace settings {

namespace {
// How many days the log shows when it opens: today and the six before.
constexpr int kFirstDays = 7;

} // namespace

TFrm_AuditLog::TFrm_AuditLog(core::Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session) {
    setObjectName(QStringLiteral("TFrm_AuditLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    const auto labelled = [this, filters](const char* caption, QWidget* field) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(field);
        filters->addWidget(label);
        filters->addWidget(field);
    };
    const QDate today = core::Clock::today();
    // Six days back to today: with kFirstDays 7, 1 - 7 = -6, so on the 10th the range runs from
    // the 4th to the 10th.
    from_ = ui::newDateField(QStringLiteral("DtFrom"), today.addDays(1 - kFirstDays), this);
    to_ = ui::newDateField(QStringLiteral("DtTo"), today, this);
    operator_ = new QComboBox(this);
    operator_->setObjectName(QStringLiteral("CbOperator"));
    ui::installEnterToNext(operator_);
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("CbKind"));
    // An empty code stands for every kind; the operator choice follows the same rule.
    kind_->addItem(QStringLiteral("全部类别"), QString());
    for (const core::AuditKind& k : core::auditKinds())
        kind_->addItem(k.name, k.code);
    labelled("从(&F)", from_);
    labelled("到(&T)", to_);
    labelled("操作员(&O)", operator_);
    labelled("类别(&K)", kind_);
    auto* query = new QPushButton(QStringLiteral("查询(&Q)"), this);
    query->setObjectName(QStringLiteral("BtnQuery"));
    filters->addWidget(query);
    filters->addStretch();
    layout->addLayout(filters);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DgAudit"));
    model_ = new ui::RecordModel(auditColumns(), this);
    // The model is built on the audit columns, so its field names match those that showCurrent
    // reads.
    model_->setObjectName(QStringLiteral("操作日志")); // the name of its exported workbook
    ui::bindGrid(grid_, model_, ui::LastColumn::Fixed);
    grid_->setMinimumSize(960, 300);
    layout->addWidget(grid_, 1);

    auto* details = new QGridLayout;
    const auto detail = [this, details](const char* name, const char* caption, int column) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        auto* text = new QPlainTextEdit(this);
        text->setObjectName(QString::fromLatin1(name));
        text->setReadOnly(true);
        text->setTabChangesFocus(true);
        // Six lines of text plus 12 pixels.
        text->setFixedHeight(text->fontMetrics().lineSpacing() * 6 + 12);
        label->setBuddy(text);
        details->addWidget(label, 0, column);
        details->addWidget(text, 1, column);
        return text;
    };
    before_ = detail("MmBefore", "变更前(&B)", 0);
    after_ = detail("MmAfter", "变更后(&A)", 1);
    layout->addLayout(details);

    auto* buttons = new QHBoxLayout;
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("LbCount"));
    buttons->addWidget(count_);
    buttons->addStretch();
    auto* exporter = new QPushButton(QStringLiteral("导出(&E)"), this);
    exporter->setObjectName(QStringLiteral("BtnExport"));
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    buttons->addWidget(exporter);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // No button becomes the default, so Enter in a field is left to the handlers installed on that
    // field.
    for (QPushButton* b : {query, exporter, close})
        b->setAutoDefault(false);

    connect(query, &QPushButton::clicked, this, &TFrm_AuditLog::BtnQueryClick);
    connect(exporter, &QPushButton::clicked, this, &TFrm_AuditLog::BtnExportClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrm_AuditLog::showCurrent);
    // After a reset the current index may point nowhere, so the fields are refilled or cleared
    // then as well.
    connect(model_, &QAbstractItemModel::modelReset, this, &TFrm_AuditLog::showCurrent);
    ui::installEnterRuns(kind_, [this] { BtnQueryClick(); });
}

TFrm_AuditLog::~TFrm_AuditLog() = default;

bool TFrm_AuditLog::load() {
    bool loaded = false;
    ui::guarded(this, [this, &loaded] {
        operator_->clear();
        operator_->addItem(QStringLiteral("全部操作员"), QString());
        // Each operator is listed as number and name, and the number is the value the filter
        // sends.
        for (const AuditOperator& o : auditOperators(session_.db()))
            operator_->addItem(QStringLiteral("%1 %2").arg(o.number, o.name), o.number);
        // The query runs inside its own guarded call, so the result of load rests on reading the
        // operators.
        BtnQueryClick();
        loaded = true;
    });
    return loaded;
}

AuditFilter TFrm_AuditLog::filter() const {
    // The 'all' entries give empty strings.
    return {from_->date(), to_->date(), operator_->currentData().toString(), kind_->currentData().toString()};
}

void TFrm_AuditLog::BtnQueryClick() {
    ui::guarded(this, [this] {
        // Equal dates are allowed and give a single day.
        if (from_->date() > to_->date()) {
            ui::refuse({QStringLiteral("提示"), ui::Icon::Information},
                       QStringLiteral("开始日期不能晚于结束日期！"), from_);
            return;
        }
        model_->setSource(auditList(session_.db(), filter()));
        // totalRows is the total of matching rows rather than rowCount, since the list is read a
        // page at a time.
        count_->setText(QStringLiteral("共 %1 条").arg(model_->totalRows()));
        // With no match no row is made current, and the reset clears the fields.
        if (model_->rowCount() > 0)
            grid_->setCurrentIndex(model_->index(0, 0));
        grid_->setFocus();
    });
}

void TFrm_AuditLog::showCurrent() {
    const int row = grid_->currentIndex().row();
    // A row of -1 (no current index) or one past the end clears both fields.
    const bool shown = row >= 0 && row < model_->rowCount();
    before_->setPlainText(shown ? model_->fieldValue(row, auditfields::kBefore).toString() : QString());
    after_->setPlainText(shown ? model_->fieldValue(row, auditfields::kAfter).toString() : QString());
}

void TFrm_AuditLog::BtnExportClick() {
    ui::guarded(this, [this] {
        if (model_->rowCount() == 0) {
            ui::notice(QStringLiteral("没有可导出的记录！"));
            return;
        }
        // The query is run again with the filter as it stands now; with no exporter installed the
        // button does nothing.
        if (const shell::ListExporter& exporter = shell::Subsystems::listExporter())
            exporter(*model_, auditList(session_.db(), filter()), this);
    });
}

} // namespace settings

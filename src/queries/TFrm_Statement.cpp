/*
 * Shows one card's member statement in a dialog. The constructor lays out the range controls, the
 * member and opening lines, the grid, the totals and a check line. load reads the whole history
 * and warns when the computed end figures disagree with the card. BtnQueryClick rereads over all
 * days or the chosen range, and showStatement keeps the result in shown_ and fills every label and
 * the grid from it. Export and print both work from shown_, so they follow the last statement
 * displayed.
 */
#include "queries/TFrm_Statement.h"

#include "core/Clock.h"
#include "core/Session.h"
#include "queries/QueryColumns.h"
#include "queries/RecordRows.h"
#include "queries/StatementReceipt.h"
#include "shell/Subsystems.h"
#include "ui/DateField.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace queries {

TFrm_Statement::TFrm_Statement(core::Session& session, const QString& card, QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , card_(card) {
    setObjectName(QStringLiteral("TFrm_Statement"));
    setWindowTitle(QStringLiteral("会员对账单"));
    auto* layout = new QVBoxLayout(this);

    auto* range = new QHBoxLayout;
    all_ = new QCheckBox(QStringLiteral("全部日期(&A)"), this);
    all_->setObjectName(QStringLiteral("CbAll"));
    all_->setChecked(true);
    range->addWidget(all_);
    // Adds a captioned date field, starting on the given day, to the range row; the label's buddy
    // lets its &-letter reach the field.
    const auto dateField = [this, range](const char* name, const char* caption, const QDate& day) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        QDateEdit* field = ui::newDateField(QString::fromLatin1(name), day, this);
        label->setBuddy(field);
        range->addWidget(label);
        range->addWidget(field);
        return field;
    };
    const QDate today = core::Clock::today();
    from_ = dateField("DtFrom", "从(&F)", today.addDays(-30));
    to_ = dateField("DtTo", "到(&T)", today);
    auto* query = new QPushButton(QStringLiteral("查询(&Q)"), this);
    query->setObjectName(QStringLiteral("BtnQuery"));
    range->addWidget(query);
    range->addStretch();
    layout->addLayout(range);

    member_ = new QLabel(this);
    member_->setObjectName(QStringLiteral("LbMember"));
    layout->addWidget(member_);
    opening_ = new QLabel(this);
    opening_->setObjectName(QStringLiteral("LbOpening"));
    layout->addWidget(opening_);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DgStatement"));
    model_ = new ui::RecordModel(statementColumns(), this);
    model_->setObjectName(QStringLiteral("会员对账单")); // the name of its exported workbook
    model_->setMutedByField(columns::kVoided);
    ui::bindGrid(grid_, model_, ui::LastColumn::Stretch);
    // Every column in view at once: the widths of the columns and the grid's frame.
    int width = 4;
    // For example, columns 100, 120 and 80 wide give a minimum grid width of 304.
    for (const ui::Column& c : statementColumns())
        width += c.width;
    grid_->setMinimumSize(width, 360);
    layout->addWidget(grid_);
    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("LbTotals"));
    layout->addWidget(totals_);
    check_ = new QLabel(this);
    check_->setObjectName(QStringLiteral("LbCheck"));
    check_->setWordWrap(true);
    layout->addWidget(check_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* exporter = new QPushButton(QStringLiteral("导出(&E)"), this);
    exporter->setObjectName(QStringLiteral("BtnExport"));
    auto* print = new QPushButton(QStringLiteral("打印(&P)"), this);
    print->setObjectName(QStringLiteral("BtnPrint"));
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    buttons->addWidget(exporter);
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // With autoDefault off, no button becomes the dialog's default when it takes focus, so Enter
    // does not press one; Enter in the To date runs the query through installEnterRuns instead.
    for (QPushButton* b : {query, exporter, print, close})
        b->setAutoDefault(false);

    connect(all_, &QCheckBox::toggled, this, &TFrm_Statement::CbAllClick);
    connect(query, &QPushButton::clicked, this, &TFrm_Statement::BtnQueryClick);
    connect(exporter, &QPushButton::clicked, this, &TFrm_Statement::BtnExportClick);
    connect(print, &QPushButton::clicked, this, &TFrm_Statement::BtnPrintClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    ui::installEnterRuns(to_, [this] { BtnQueryClick(); });
    // Called once by hand because toggled fires only on a change; this starts the date fields
    // disabled to match the checked 全部日期 box.
    CbAllClick();
}

TFrm_Statement::~TFrm_Statement() = default;

bool TFrm_Statement::load() {
    // load always reads all days, which matches the checkbox's initial checked state.
    const std::optional<Statement> statement = memberStatement(session_.db(), card_);
    if (!statement) {
        ui::notice(QStringLiteral("会员卡号 %1 已不存在。").arg(card_));
        return false;
    }
    showStatement(*statement);
    // The warning repeats the check line that showStatement has just written, so it must come
    // after that call.
    if (!statement->agreesWithCard())
        ui::warning(check_->text());
    return true;
}

void TFrm_Statement::CbAllClick() {
    // While all days are chosen the date fields are disabled but keep their dates for when the box
    // is cleared.
    from_->setEnabled(!all_->isChecked());
    to_->setEnabled(!all_->isChecked());
}

void TFrm_Statement::BtnQueryClick() {
    ui::guarded(this, [this] {
        const bool all = all_->isChecked();
        // The range is checked only when it is used; with 全部日期 checked, reversed dates are
        // ignored.
        if (!all && from_->date() > to_->date()) {
            ui::refuse({QStringLiteral("提示"), ui::Icon::Information},
                       QStringLiteral("开始日期不能晚于结束日期！"), from_);
            return;
        }
        const std::optional<Statement> statement =
            all ? memberStatement(session_.db(), card_)
                : memberStatement(session_.db(), card_, from_->date(), to_->date());
        // The member may have been deleted since the dialog opened; the return comes before
        // showStatement, so the previous statement stays on screen.
        if (!statement) {
            ui::notice(QStringLiteral("会员卡号 %1 已不存在。").arg(card_));
            return;
        }
        showStatement(*statement);
    });
}

void TFrm_Statement::showStatement(const Statement& s) {
    shown_ = s;
    member_->setText(
        QStringLiteral("会员卡号：%1    姓名：%2    共 %3 笔").arg(s.card, s.name).arg(s.lines.size()));
    // The opening line shows only for a ranged statement; for all days it is hidden, though its
    // text is still set.
    const bool ranged = !all_->isChecked();
    opening_->setVisible(ranged);
    opening_->setText(QStringLiteral("期初：") +
                      statementFigures(s.openingBalance, s.openingUses, s.openingPoints));
    model_->setRecords(statementRows(s));
    totals_->setText(QStringLiteral("合计：金额 %1，余额变动 %2，次数变动 %3，积分变动 %4")
                         .arg(s.totals.amount.toTwoDecimals(), s.totals.balanceChange.toTwoDecimals(),
                              s.totals.usesChange.toGeneral(), s.totals.pointsChange.toGeneral()));
    const QString ended = statementFigures(s.endBalance, s.endUses, s.endPoints);
    // On agreement the style sheet is reset to the default; on disagreement the check line turns
    // bold red through a selector on the LbCheck object name.
    if (s.agreesWithCard()) {
        check_->setText(QStringLiteral("核对：全部记录结余 %1，与卡内一致。").arg(ended));
        check_->setStyleSheet(QString());
    } else {
        check_->setText(QStringLiteral("核对：全部记录结余 %1，卡内为 %2，两者不一致，请检查！")
                            .arg(ended, statementFigures(s.storedBalance, s.storedUses, s.storedPoints)));
        check_->setStyleSheet(QStringLiteral("QLabel#LbCheck { color: #b00000; font-weight: bold; }"));
    }
}

void TFrm_Statement::BtnExportClick() {
    ui::guarded(this, [this] {
        // Export refuses both when nothing has been shown and when the shown statement has no
        // lines.
        if (!shown_ || shown_->lines.isEmpty()) {
            ui::notice(QStringLiteral("没有可导出的记录！"));
            return;
        }
        // With no exporter set, export does nothing and shows no message.
        if (const shell::ListExporter& exporter = shell::Subsystems::listExporter())
            exporter(*model_, recordRows(statementRows(*shown_)), this);
    });
}

void TFrm_Statement::BtnPrintClick() {
    ui::guarded(this, [this] {
        // Print does nothing, without a message, before a statement is shown or when no receipt
        // printer is set.
        if (!shown_)
            return;
        const core::ReceiptPrinter& print = shell::Subsystems::receiptPrinter();
        if (!print)
            return;
        // The printed range is read from the checkbox and date fields as they stand at print time.
        const QString range = all_->isChecked()
                                  ? QStringLiteral("全部日期")
                                  : QStringLiteral("%1 至 %2")
                                        .arg(core::formatDate(from_->date()), core::formatDate(to_->date()));
        const StatementReceipt receipt =
            statementReceipt(*shown_, range, session_.op(), core::formatDateTime(session_.now()));
        print(session_.db(), core::ReceiptKind::Statement, receipt.variables, receipt.lines);
    });
}

} // namespace queries

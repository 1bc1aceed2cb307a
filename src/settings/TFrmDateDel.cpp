/*
 * Clears the data tables whose check boxes are ticked. This happens only when the typed code
 * matches the maintenance access code and the operator confirms a list of what goes. Each check
 * box bears its table's name, so the list of clearable tables is matched to the form by object
 * name. The clearing runs with the data module held for sole use, and the session is told its
 * database was replaced whenever any table was cleared.
 */
#include "settings/TFrmDateDel.h"

#include "core/Session.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "settings/TableClearing.h"
#include "ui/ErrorBox.h"
#include "ui/Messages.h"
#include "ui_TFrmDateDel.h"

#include <QCheckBox>

namespace settings {

TFrmDateDel::TFrmDateDel(core::Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , ui(std::make_unique<Ui::TFrmDateDel>())
    , session_(session) {
    ui->setupUi(this);
    // The dialog keeps the size it was designed at.
    setFixedSize(size());
    connect(ui->DealJlb, &QCheckBox::clicked, this, &TFrmDateDel::DealJlBClick);
    connect(ui->btn3, &QPushButton::clicked, this, &TFrmDateDel::btn3Click);
    connect(ui->btn1, &QPushButton::clicked, this, &TFrmDateDel::btn1Click);
    connect(ui->btn2, &QPushButton::clicked, this, &TFrmDateDel::btn2Click);
    ui->EdCode->setFocus();
}

TFrmDateDel::~TFrmDateDel() = default;

void TFrmDateDel::DealJlBClick() {
    // Transactions and their goods lines go together.
    ui->DealMxb->setChecked(ui->DealJlb->isChecked());
}

void TFrmDateDel::btn3Click() {
    // Every check box on the form is ticked, the hidden one of the sale lines included.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setChecked(true);
}

void TFrmDateDel::btn1Click() {
    ui::guarded(this, [this] {
        if (!accessCodeMatches(ui->EdCode->text(), core::Settings::maintenanceAccessCode())) {
            ui::message(QStringLiteral("提示"), QStringLiteral("输入的登录者密码不对，请核对后重新输入！"),
                        ui::Icon::Information);
            ui->EdCode->setFocus();
            return;
        }
        QStringList tables;
        QStringList captions;
        for (const QString& table : clearableTables()) {
            // Found by object name: each clearable table has a box of the same name on the form.
            const QCheckBox* box = findChild<QCheckBox*>(table);
            if (!box->isChecked())
                continue;
            tables << table;
            captions << box->text();
        }
        // The hidden box of the sale lines goes with the one of the sales: named beside it.
        const int sales = captions.indexOf(ui->DealJlb->text());
        // This happens only when the sales caption is listed and the lines caption is among the
        // chosen ones: the lines caption is removed and added in brackets to the sales one, as in
        // 'sales（含lines）'.
        if (sales >= 0 && captions.removeOne(ui->DealMxb->text()))
            captions[sales] += QStringLiteral("（含") + ui->DealMxb->text() + QStringLiteral("）");
        const QString chosen = captions.isEmpty()
                                   ? QStringLiteral("没有选择任何数据表。")
                                   : QStringLiteral("将清空：") + captions.join(QStringLiteral("、"));
        if (!ui::askDestructive(QStringLiteral("询问"),
                                QStringLiteral("本次操作将清除所选表中的所有信息，确定吗？\n") + chosen))
            return;
        // Held until the block ends, across both the clearing and the replacement notice.
        const core::TDM::SoleUse alone(session_.dm());
        clearTables(session_.db(), tables);
        // With nothing chosen the operator still confirms and sees the success message, but the
        // session is not told of a replacement.
        if (!tables.isEmpty())
            session_.databaseReplaced();
        ui::message(QStringLiteral("提示"), QStringLiteral("数据初始化清除成功！"), ui::Icon::Information);
    });
}

void TFrmDateDel::btn2Click() {
    reject();
}

} // namespace settings

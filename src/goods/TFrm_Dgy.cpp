/*
 * Shopping guide dialog: a grid bound to a RecordModel, with an EditableList that tracks whether
 * the edit group beside it is browsing, creating or editing. Add and edit fill the edit group and
 * switch the list's mode; save checks the entries through readFields, inserts or updates through
 * the guide store, then finishes the list and reloads with the saved row selected. Every handler
 * runs inside ui::guarded, and add, edit and delete first ask permitted_ for permissions 41, 42
 * and 43. The commission rate is changed by its spin buttons or the arrow keys.
 */
#include "goods/TFrm_Dgy.h"

#include "core/Numbers.h"
#include "goods/GoodsColumns.h"
#include "ui/EditableList.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/NumberEntry.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_Dgy.h"

#include <QKeyEvent>

namespace goods {

namespace {
// How this form says no to what was typed.
const ui::BoxLook kRefusal{QStringLiteral("警告"), ui::Icon::Warning};

// Remarks longer than this are cut before saving.
constexpr int kRemarkLength = 200;

} // namespace

// model_ is parented to the dialog; list_ is made only after setupUi, since it wraps the grid and
// edit group that setupUi creates.
TFrm_Dgy::TFrm_Dgy(core::Database& db, std::function<bool(int)> permitted, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrm_Dgy>())
    , db_(db)
    , permitted_(std::move(permitted))
    , model_(new ui::RecordModel(guideColumns(), this)) {
    ui->setupUi(this);
    ui::bindGrid(ui->DBGDgList, model_);
    list_ = new ui::EditableList(ui->DBGDgList, model_, ui->GbDgy);
    list_->setRowButtons({ui->BtnEdit_Dg, ui->Btndel_Dg});
    list_->setBrowseOnly({ui->DBGDgList});
    list_->setCancelButton(ui->BtnCancel_Dg);
    // Room for the list and the edit group beside it, on a 1366 × 768 screen too.
    setFixedSize(920, 520);

    // Enter moves on from the text entries; the number entries get the numeric key filter.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->DgID, ui->DgName, ui->CBsex, ui->DgMMo})
        ui::installEnterToNext(w);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->DgTel, ui->DgJbgz, ui->Dgqtgz, ui->DgTcL})
        ui::installNumericFilter(w);
    // The rate is typed into by no one: the arrow keys step it, so the keyboard reaches it too.
    ui->DgTcL->installEventFilter(this);

    connect(ui->BtnListAllDgRec, &QPushButton::clicked, this, &TFrm_Dgy::BtnListAllDgRecClick);
    connect(ui->BtnAdd_Dg, &QPushButton::clicked, this, &TFrm_Dgy::BtnAdd_DgClick);
    connect(ui->BtnEdit_Dg, &QPushButton::clicked, this, &TFrm_Dgy::BtnEdit_DgClick);
    connect(ui->DBGDgList, &QTableView::doubleClicked, this, &TFrm_Dgy::BtnEdit_DgClick);
    connect(ui->Btndel_Dg, &QPushButton::clicked, this, &TFrm_Dgy::Btndel_DgClick);
    connect(ui->BtnSave_Dg, &QPushButton::clicked, this, &TFrm_Dgy::BtnSave_DgClick);
    connect(ui->btnUp1Up, &QToolButton::clicked, this, &TFrm_Dgy::btnUp1UpClick);
    connect(ui->btnUp1Down, &QToolButton::clicked, this, &TFrm_Dgy::btnUp1DownClick);
    connect(ui->btbtnBtnExit, &QPushButton::clicked, this, &TFrm_Dgy::btbtnBtnExitClick);
}

TFrm_Dgy::~TFrm_Dgy() = default;

// loaded turns true only when reload returns normally; the focus is set either way.
bool TFrm_Dgy::load() {
    bool loaded = false;
    ui::guarded(this, [this, &loaded] {
        reload();
        loaded = true;
    });
    ui->DBGDgList->setFocus();
    return loaded;
}

bool TFrm_Dgy::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down on the rate entry step it and are consumed, so the entry itself never sees them;
    // every other event goes on to QDialog.
    if (watched == ui->DgTcL && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepRate(key == Qt::Key_Up);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// selectKey is handed to the list as the row key to select once it is refilled.
void TFrm_Dgy::reload(const QVariant& selectKey) {
    list_->reload(guideList(db_), selectKey);
}

void TFrm_Dgy::BtnListAllDgRecClick() {
    ui::guarded(this, [this] { reload(list_->currentKey()); });
}

void TFrm_Dgy::BtnAdd_DgClick() {
    ui::guarded(this, [this] {
        // permitted_ shows its own refusal, so a denied add just returns with the form untouched.
        if (!permitted_(41))
            return;
        ui->GbDgy->setTitle(QStringLiteral("新建导购"));
        ui->BtnSave_Dg->setText(QStringLiteral("新建导购"));
        ui->DgID->setEnabled(true);
        // Sex and telephone stay as they were.
        for (QLineEdit* e : {ui->DgID, ui->DgName, ui->DgJbgz, ui->Dgqtgz})
            e->clear();
        ui->DgMMo->clear();
        // The rate starts at 0 so that the empty-rate check passes unless the operator clears it.
        ui->DgTcL->setText(QStringLiteral("0"));
        list_->beginNew();
        ui->DgID->setFocus();
    });
}

void TFrm_Dgy::BtnEdit_DgClick() {
    ui::guarded(this, [this] {
        // A negative row means none is selected.
        if (list_->currentRow() < 0)
            return;
        if (!permitted_(42))
            return;
        // The form is filled from the row as stored now, not from the grid.
        const std::optional<GuideFields> g = findGuide(db_, list_->currentKey().toLongLong());
        if (!g) {
            // Deleted at another till: the list shows what is there now.
            reload();
            return;
        }
        ui->GbDgy->setTitle(QStringLiteral("修改导购"));
        ui->BtnSave_Dg->setText(QStringLiteral("修改导购"));
        ui->DgID->setText(g->number);
        ui->DgName->setText(g->name);
        ui->DgTel->setText(g->phone);
        ui->DgTcL->setText(core::formatGeneral(g->rate));
        ui->DgJbgz->setText(core::formatGeneral(g->wage));
        ui->Dgqtgz->setText(core::formatGeneral(g->other));
        ui->DgMMo->setPlainText(g->remark);
        // findText gives -1 for a sex not in the list, leaving no choice shown.
        ui->CBsex->setCurrentIndex(ui->CBsex->findText(g->sex));
        // The sales name the guide by number: it never changes once saved.
        ui->DgID->setEnabled(false);
        list_->beginEdit();
        ui->DgName->setFocus();
    });
}

void TFrm_Dgy::Btndel_DgClick() {
    ui::guarded(this, [this] {
        if (list_->currentRow() < 0)
            return;
        if (!permitted_(43))
            return;
        // Read again so the prompt can show the stored number, and a vanished row only refreshes
        // the list.
        const std::optional<GuideFields> g = findGuide(db_, list_->currentKey().toLongLong());
        if (!g) {
            reload();
            return;
        }
        if (!ui::askDestructive(QStringLiteral("询问"),
                                QStringLiteral("确实要导购【") + g->number + QStringLiteral("】吗？ ")))
            return;
        deleteGuide(db_, list_->currentKey().toLongLong());
        reload();
        ui::notice(QStringLiteral("删除成功 ！"));
    });
}

bool TFrm_Dgy::readFields(GuideFields& g) {
    // Checks run in this order and stop at the first failure, which refuse shows and focuses.
    // Uniqueness is checked only when adding, as an edit cannot change the number. A rate such as
    // 1.5 parses but exceeds 1 and is refused.
    const bool adding = list_->mode() == ui::EditableList::Mode::New;
    g.number = ui->DgID->text().trimmed();
    if (g.number.isEmpty())
        return ui::refuse(kRefusal, QStringLiteral("导购编号不能是空值，也不能与其它导购编号重复。"),
                          ui->DgID);
    if (adding && guideNumberTaken(db_, g.number))
        return ui::refuse(kRefusal, QStringLiteral("导购编号已经存在，请重新输入新的编号。"), ui->DgID);
    g.name = ui->DgName->text().trimmed();
    if (g.name.isEmpty())
        return ui::refuse(kRefusal, QStringLiteral("请输入导购姓名。"), ui->DgName);
    const QString rateRefused = QStringLiteral("提成率不能大于1,也不能为空值。");
    if (ui->DgTcL->text().trimmed().isEmpty())
        return ui::refuse(kRefusal, rateRefused, ui->DgTcL);
    if (!ui::readNumber(ui->DgTcL, QStringLiteral("提成率"), g.rate))
        return false;
    if (g.rate > core::Money::fromInteger(1))
        return ui::refuse(kRefusal, rateRefused, ui->DgTcL);
    // Blank wage entries get 0 written back into the form, so the operator sees what is saved.
    for (QLineEdit* e : {ui->DgJbgz, ui->Dgqtgz})
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    if (!ui::readNumber(ui->DgJbgz, QStringLiteral("基本工资"), g.wage) ||
        !ui::readNumber(ui->Dgqtgz, QStringLiteral("其它"), g.other))
        return false;
    g.sex = ui->CBsex->currentText();
    g.phone = ui->DgTel->text();
    g.remark = ui->DgMMo->toPlainText().left(kRemarkLength);
    return true;
}

void TFrm_Dgy::BtnSave_DgClick() {
    ui::guarded(this, [this] {
        if (list_->mode() == ui::EditableList::Mode::Browse)
            return;
        GuideFields g;
        if (!readFields(g))
            return;
        const bool adding = list_->mode() == ui::EditableList::Mode::New;
        // For an edit the key is the one captured when editing began; an insert replaces it with
        // the new row's key, so the reload selects the saved guide either way.
        QVariant saved = list_->editingKey();
        if (adding)
            saved = insertGuide(db_, g);
        else if (updateGuide(db_, saved.toLongLong(), g) == core::SaveResult::Gone)
            return ui::showError(QStringLiteral("导购【%1】已经不在导购员表中。").arg(g.number));
        // The list leaves its edit mode before being refilled.
        list_->finish();
        reload(saved);
        ui::notice(QStringLiteral("导购编号【") + g.number + QStringLiteral("】") +
                   (adding ? QStringLiteral("新建") : QStringLiteral("修改")) + QStringLiteral("成功 ！"));
    });
}

void TFrm_Dgy::stepRate(bool up) {
    // Runs inside guarded like the buttons; the text is replaced only when stepping returns.
    ui::guarded(this, [this, up] { ui->DgTcL->setText(core::stepHundredth(ui->DgTcL->text(), up)); });
}

void TFrm_Dgy::btnUp1UpClick() {
    stepRate(true);
}

void TFrm_Dgy::btnUp1DownClick() {
    stepRate(false);
}

void TFrm_Dgy::btbtnBtnExitClick() {
    close();
}

} // namespace goods

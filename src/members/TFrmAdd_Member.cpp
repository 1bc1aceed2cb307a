/*
 * Runs the member form dialog in two modes: New inserts a member and clears the form for the next
 * one, Edit loads one stored member by card number and rewrites it. The constructor wires the
 * widgets and sets the defaults of its mode, and load must then be called; in Edit mode it reads
 * the member through loadMember, and in both modes it fills the category list through
 * TsMemberShow. A save goes through readFields, then validate, then insertMember or updateMember,
 * and emits memberSaved with the card on success. card_ and memberCategory_ carry the stored card
 * and category from loadMember to the save and to every refresh of the category list.
 */
#include "members/TFrmAdd_Member.h"

#include "core/Clock.h"
#include "core/HzSpell.h"
#include "core/Numbers.h"
#include "members/MemberCategoryPage.h"
#include "members/MemberRules.h"
#include "ui/Choices.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui_TFrmAdd_Member.h"

namespace members {

namespace {
// How this form says no to what was typed.
const ui::BoxLook kRefusal{QStringLiteral("提示"), ui::Icon::Warning};

// Days from today to the expiry date a new card starts with; an edited member whose expiry date is
// not valid gets the same date.
constexpr int kExpiryDays = 1460;

} // namespace

TFrmAdd_Member::TFrmAdd_Member(core::Database& db, std::function<bool(int)> permitted, Mode mode,
                               const QString& card, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmAdd_Member>())
    , db_(db)
    , mode_(mode)
    , card_(card) {
    ui->setupUi(this);
    // The category page is parented to the tab page, so Qt deletes it with the form; it receives
    // the permission callback, which the form itself never calls.
    ui->TsFL->layout()->addWidget(new MemberCategoryPage(db_, std::move(permitted), ui->TsFL));

    // Enter moves the focus on from each of these widgets; the phone fields and the birth year get
    // character filters instead.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->HyID,    ui->HyFL,        ui->HyName, ui->HySex,  ui->HyPy,    ui->ZjLx,    ui->HyPass,
             ui->HyPass2, ui->CbClearPass, ui->ZjHm,   ui->HyQQ,   ui->HyEmail, ui->HyMonth, ui->HyDay,
             ui->HyGs,    ui->HyAddr,      ui->HyYxq,  ui->HyZdy1, ui->HyZdy2,  ui->HyBz})
        ui::installEnterToNext(w);
    ui::installCharFilter(ui->HyTel, ui::kPhoneChars);
    ui::installCharFilter(ui->HyMobil, ui::kPhoneChars);
    ui::installCharFilter(ui->HyYear, QStringLiteral("0123456789"));
    // Key releases in the name field reach eventFilter, which regenerates the initials in HyPy.
    ui->HyName->installEventFilter(this);

    connect(ui->BtnSave_Hy, &QPushButton::clicked, this, &TFrmAdd_Member::BtnSave_HyClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Typing with an input method commits text without a key release of its own.
    connect(ui->HyName, &QLineEdit::textEdited, this, &TFrmAdd_Member::HyNameKeyUp);
    connect(ui->HyFL, &QComboBox::currentIndexChanged, this, &TFrmAdd_Member::HyFLChange);
    // Index 0 is the member page: coming back to it from the category page reloads the category
    // list, which may have changed there.
    connect(ui->PgMember, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            TsMemberShow();
    });
    connect(ui->CbClearPass, &QCheckBox::toggled, this, &TFrmAdd_Member::CbClearPassClick);

    // A new member shows zero accounts, matching the empty accounts insertMember stores; the
    // clear-password box and its hint only apply to a stored password, so they are hidden.
    if (mode_ == Mode::New) {
        ui->HyYe->setText(QStringLiteral("0"));
        ui->HyJf->setText(QStringLiteral("0"));
        ui->HyTimes->setText(QStringLiteral("0"));
        ui->HyYxq->setDate(core::Clock::today().addDays(kExpiryDays));
        ui->CbClearPass->hide();
        ui->LbPassHint->hide();
    } else {
        setWindowTitle(QStringLiteral("修改会员"));
        ui->BtnSave_Hy->setText(QStringLiteral("修改会员(&S)"));
        // The card number is fixed here because updateMember never rewrites it; a new number goes
        // through replaceCard in TFrmMemberHK.
        ui->HyID->setReadOnly(true);
        ui->HyID->setFocusPolicy(Qt::NoFocus);
        ui->HyID->setStyleSheet(QStringLiteral("QLineEdit { background-color: palette(window); }"));
    }
}

bool TFrmAdd_Member::load() {
    bool loaded = false;
    // A missing member or a failure inside the guarded block leaves loaded false, so the caller
    // never shows the form.
    ui::guarded(this, [this, &loaded] {
        if (mode_ == Mode::Edit && !loadMember(card_))
            return;
        loaded = true;
    });
    // The category list is filled only after the member's category is known, so that TsMemberShow
    // can select it.
    if (loaded)
        TsMemberShow();
    return loaded;
}

TFrmAdd_Member::~TFrmAdd_Member() = default;

bool TFrmAdd_Member::loadMember(const QString& card) {
    const std::optional<Member> m = findMember(db_, card);
    if (!m) {
        ui::notice(memberGoneMessage(card));
        return false;
    }
    // card_ is taken from the stored row rather than the argument, so later updates and messages
    // use the number as stored.
    card_ = m->card;
    memberCategory_ = m->category;
    ui->HyID->setText(card_);
    ui->HyYe->setText(core::formatGeneral(m->balance));
    ui->HyJf->setText(core::formatGeneral(m->points));
    ui->HyTimes->setText(core::formatGeneral(m->uses));
    ui->HyName->setText(m->name);
    ui::selectStoredText(ui->HySex, m->sex);
    ui->HyPy->setText(m->pinyin);
    // Only a hash is stored: the password fields start empty and mean "unchanged".
    ui::selectStoredText(ui->ZjLx, m->idType);
    ui->ZjHm->setText(m->idNumber);
    ui->HyTel->setText(m->phone);
    ui->HyMobil->setText(m->mobile);
    ui->HyEmail->setText(m->email);
    ui->HyQQ->setText(m->qq);
    ui->HyYear->setText(m->birthYear);
    // The stored birthday is split into its first two and next two characters; e.g. 0315 selects
    // 03 in the month choice and 15 in the day choice.
    ui::selectStoredText(ui->HyMonth, m->birthday.mid(0, 2));
    ui::selectStoredText(ui->HyDay, m->birthday.mid(2, 2));
    ui->HyGs->setText(m->company);
    ui->HyAddr->setText(m->address);
    // A card without an expiry date gets the date a new card would get, rather than no form at all.
    ui->HyYxq->setDate(m->expiry.isValid() ? m->expiry : core::Clock::today().addDays(kExpiryDays));
    ui->HyZdy1->setText(m->custom1);
    ui->HyZdy2->setText(m->custom2);
    ui->HyBz->setPlainText(m->remark);
    return true;
}

void TFrmAdd_Member::TsMemberShow() {
    ui::guarded(this, [this] {
        // The blocker keeps clear and addItems from firing HyFLChange at each intermediate index;
        // the single call after the guard updates the discount text once.
        const QSignalBlocker block(ui->HyFL);
        ui->HyFL->clear();
        ui->HyFL->addItems(categoryNames(db_));
        if (mode_ == Mode::New) {
            // The first category is chosen, or none (-1) when the category table is empty.
            ui->HyFL->setCurrentIndex(ui->HyFL->count() > 0 ? 0 : -1);
            ui->HyID->setFocus();
        } else {
            // A category deleted since stays the member's choice until the operator picks another.
            ui::selectStoredText(ui->HyFL, memberCategory_);
            ui->HyName->setFocus();
        }
    });
    // Runs last so the discount label follows whatever selection the list ended on.
    HyFLChange();
}

void TFrmAdd_Member::HyFLChange() {
    ui::guarded(this, [this] {
        const QString name = ui->HyFL->currentText();
        // When the name is not found (deleted, or the list empty) the label keeps its previous
        // text.
        if (const auto rate = categoryRate(db_, name))
            ui->LbZk->setText(discountText(name, *rate));
    });
}

bool TFrmAdd_Member::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->HyName && event->type() == QEvent::KeyRelease)
        HyNameKeyUp();
    // The event is never consumed: the key still reaches the name field after the initials are
    // regenerated.
    return QDialog::eventFilter(watched, event);
}

void TFrmAdd_Member::HyNameKeyUp() {
    // The initials are rebuilt from the whole current name, so a hand edit of HyPy is lost on the
    // next change of the name.
    ui->HyPy->setText(core::PyHeadOf(ui->HyName->text()));
}

void TFrmAdd_Member::CbClearPassClick() {
    // Checked: both fields are emptied and disabled, leaving Clear as the only outcome; unchecked:
    // they come back enabled and empty, meaning Keep until something is typed.
    const bool clearing = ui->CbClearPass->isChecked();
    for (QLineEdit* e : {ui->HyPass, ui->HyPass2}) {
        e->clear();
        e->setEnabled(!clearing);
    }
}

MemberFields TFrmAdd_Member::readFields() const {
    MemberFields m;
    // Some texts are trimmed, while others such as phone, QQ, birth year, address and company are
    // stored as typed.
    m.card = ui->HyID->text().trimmed();
    m.category = ui->HyFL->currentText().trimmed();
    // The stored name stays as it was when the same category (in another letter case) is chosen.
    if (mode_ == Mode::Edit && m.category.compare(memberCategory_, Qt::CaseInsensitive) == 0)
        m.category = memberCategory_;
    m.name = ui->HyName->text().trimmed();
    m.pinyin = ui->HyPy->text().trimmed();
    m.sex = ui->HySex->currentText();
    m.phone = ui->HyTel->text();
    m.mobile = ui->HyMobil->text().trimmed();
    m.email = ui->HyEmail->text().trimmed();
    m.idType = ui->ZjLx->currentText();
    m.idNumber = ui->ZjHm->text().trimmed();
    m.qq = ui->HyQQ->text();
    m.birthYear = ui->HyYear->text();
    m.birthday = birthdayText(ui->HyMonth->currentText(), ui->HyDay->currentText());
    m.address = ui->HyAddr->text();
    m.company = ui->HyGs->text();
    m.remark = ui->HyBz->toPlainText();
    m.custom1 = ui->HyZdy1->text();
    m.custom2 = ui->HyZdy2->text();
    m.expiry = ui->HyYxq->date();
    return m;
}

bool TFrmAdd_Member::validate(const MemberFields& m) {
    // A card number of blanks would be stored empty, and no lookup could ever find that member.
    if (m.card.isEmpty())
        return ui::refuse(kRefusal, QStringLiteral("请输入会员卡号 ！"), ui->HyID);
    if (m.name.isEmpty())
        return ui::refuse(kRefusal, QStringLiteral("请输入会员姓名 ！"), ui->HyName);
    if (m.pinyin.isEmpty())
        return ui::refuse(kRefusal, QStringLiteral("请输入会员姓名拼音 ！"), ui->HyPy);
    // The number that will be stored is checked, so that blanks around it cannot make a twin card.
    if (mode_ == Mode::New && cardInUse(db_, m.card))
        return ui::refuse(kRefusal, QStringLiteral("当前会员卡号已被使用，请输入新卡号 ！"), ui->HyID);
    // The fields are compared as typed, before the trim applied on save, so a trailing blank in
    // only one of them is refused.
    if (ui->HyPass->text() != ui->HyPass2->text())
        return ui::refuse(kRefusal, QStringLiteral("两次输入的密码不同，请重新确认密码 ！"), ui->HyPass2);
    // DayMissing puts the focus on the day choice, MonthMissing on the month choice; any other
    // result passes.
    const BirthdayProblem birthday = birthdayProblem(ui->HyMonth->currentText(), ui->HyDay->currentText());
    if (birthday == BirthdayProblem::DayMissing)
        return ui::refuse(kRefusal, birthdayMessage(birthday), ui->HyDay);
    if (birthday == BirthdayProblem::MonthMissing)
        return ui::refuse(kRefusal, birthdayMessage(birthday), ui->HyMonth);
    return true;
}

void TFrmAdd_Member::BtnSave_HyClick() {
    ui::guarded(this, [this] {
        const MemberFields m = readFields();
        if (!validate(m))
            return;
        // An empty trimmed password means no password for a new member and Keep for an edit.
        const QString password = ui->HyPass->text().trimmed();
        // After the insert the form is cleared and stays open for the next member instead of
        // closing.
        if (mode_ == Mode::New) {
            insertMember(db_, m, password);
            emit memberSaved(m.card);
            ui::notice(createdMessage(m.card));
            clearForNext();
            return;
        }
        // The clear box wins over anything typed; e.g. box unchecked and both fields empty gives
        // Keep, which leaves the stored hash untouched.
        const PasswordChange change = ui->CbClearPass->isChecked() ? PasswordChange::Clear
                                      : password.isEmpty()         ? PasswordChange::Keep
                                                                   : PasswordChange::Set;
        // Gone means the member was deleted after the form loaded: the form stays open and nothing
        // is emitted.
        if (updateMember(db_, card_, m, change, password) == core::SaveResult::Gone)
            return ui::showError(memberGoneMessage(card_));
        emit memberSaved(card_);
        ui::notice(editedMessage(card_));
        accept();
    });
}

void TFrmAdd_Member::clearForNext() {
    // Only the text fields are emptied; category, sex, ID type, birth year, birthday, expiry and
    // the account labels keep their values for the next member.
    for (QLineEdit* e : {ui->HyID, ui->HyName, ui->HyPy, ui->HyPass, ui->HyPass2, ui->ZjHm, ui->HyTel,
                         ui->HyMobil, ui->HyEmail, ui->HyQQ, ui->HyGs, ui->HyAddr, ui->HyZdy1, ui->HyZdy2})
        e->clear();
    ui->HyBz->clear();
    ui->HyID->setFocus();
}

} // namespace members

/*
 * Runs a cart sale. A member is loaded as in the amount form. Goods are found by code or barcode
 * (cbb1 index 1 means barcode) or picked from a list, shown in the goods fields with a discounted
 * final price, and added as CartLine rows to cart_ after quantity, price and stock checks. Each
 * cart change reruns DsSpListDataChange, which shows the totals rounded to cents and the points.
 * Btn_OKClick checks the points and opens the TFrm_Xf3SK payment window; its callback
 * recordPayment writes the sale through recordCartSale, may print, and resets the form. SpID2
 * holds the goods on screen until clearGoods drops it.
 */
#include "consumption/TFrm_HyXF2.h"

#include "consumption/SaleRules.h"
#include "consumption/TFrmSpList.h"
#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "shell/Subsystems.h"
#include "ui/ErrorBox.h"
#include "ui/FormSetup.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/NumberEntry.h"
#include "ui_TFrm_HyXF2.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace consumption {

namespace {

// The two password slots are empty, so the panel here has no password field or label to manage.
SaleMemberPanel::Fields memberFields(Ui::TFrm_HyXF2& ui) {
    // The password is asked in the payment window.
    return {ui.HyIDedt, ui.BtnFindHy, ui.HyName, ui.HYFL, ui.HYZt, ui.HYYe,
            ui.XfTimes, ui.HYJf,      nullptr,   nullptr, ui.Zk};
}

// An entry the operator can type into, or a shown value that Tab skips.
void setEditable(QLineEdit* field, bool editable) {
    field->setReadOnly(!editable);
    // Unlike the amount form, no style sheet is set here; only read-only and Tab focus change.
    field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

// Cash and change as the receipt shows them: "0.00" for nothing.
QString receiptAmount(const QString& text) {
    // "" and "0" print as "0.00", and any other text prints unchanged, so "5" stays "5".
    return text.trimmed().isEmpty() || text == QLatin1String("0") ? QStringLiteral("0.00") : text;
}

} // namespace

TFrm_HyXF2::TFrm_HyXF2(core::Session& session, QWidget* parent)
    : QDialog(parent)
    , ui(ui::setUpForm<Ui::TFrm_HyXF2>(this))
    , db_(session.db())
    , operatorName_(session.op())
    , member_(session, memberFields(*ui), QStringLiteral("0"))
    , cart_(new CartModel(this)) {
    setFixedSize(size());
    ui->dbgrdh1->setModel(cart_);
    ui->dbgrdh1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->dbgrdh1->verticalHeader()->hide();
    // Compact rows: the cart shows as many lines as the dialog has room for.
    ui->dbgrdh1->verticalHeader()->setDefaultSectionSize(ui->dbgrdh1->fontMetrics().height() + 6);
    // A card reader and a barcode scanner type the number and Enter: that looks it up.
    ui::installEnterRuns(ui->HyIDedt, [this] { BtnFindHyClick(); });
    ui::installEnterRuns(ui->SpID, [this] { BtnFindSPbmClick(); });
    // HDJf takes the same filter as the prices, although readNumber and the whole-number check
    // decide later.
    for (QWidget* amount : {ui->SpSJ, ui->ZZDJ, ui->SL, ui->HDJf})
        ui::installCharFilter(amount, QStringLiteral("0123456789."));
    ui::installEnterToNext(ui->Dgy);
    ui::installEnterToNext(ui->XFBz);
    // The quantity field is watched only for losing focus, when eventFilter fills in "0" if it is
    // empty.
    ui->SL->installEventFilter(this);
    setEditable(ui->HDJf, false);

    connect(ui->BtnFindHy, &QPushButton::clicked, this, &TFrm_HyXF2::BtnFindHyClick);
    connect(ui->BtnOpenList, &QToolButton::clicked, this, &TFrm_HyXF2::BtnOpenListClick);
    connect(ui->BtnFindSPbm, &QPushButton::clicked, this, &TFrm_HyXF2::BtnFindSPbmClick);
    connect(ui->BtnSpList, &QPushButton::clicked, this, &TFrm_HyXF2::BtnSpListClick);
    connect(ui->btnUp1Up, &QToolButton::clicked, this, &TFrm_HyXF2::btnUp1UpClick);
    connect(ui->btnUp1Down, &QToolButton::clicked, this, &TFrm_HyXF2::btnUp1DownClick);
    connect(ui->btnAddList, &QPushButton::clicked, this, &TFrm_HyXF2::btnAddListClick);
    connect(ui->btnDelRecord, &QToolButton::clicked, this, &TFrm_HyXF2::btnDelRecordClick);
    // The list button reruns the totals by hand, with the same slot the cart signals use.
    connect(ui->btnListSp, &QToolButton::clicked, this, &TFrm_HyXF2::DsSpListDataChange);
    // Inserts, removals and resets on the cart all refresh the delete button, selection, totals
    // and points.
    connect(cart_, &QAbstractItemModel::rowsInserted, this, &TFrm_HyXF2::DsSpListDataChange);
    connect(cart_, &QAbstractItemModel::rowsRemoved, this, &TFrm_HyXF2::DsSpListDataChange);
    connect(cart_, &QAbstractItemModel::modelReset, this, &TFrm_HyXF2::DsSpListDataChange);
    connect(ui->Btn_OK, &QPushButton::clicked, this, &TFrm_HyXF2::Btn_OKClick);
    connect(ui->Btn_FqSK, &QPushButton::clicked, this, &TFrm_HyXF2::Btn_FqSKClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &QDialog::accept);
    // BtnLostClick sets the empty state, including "0.00" totals, before the dialog is first
    // shown.
    BtnLostClick();
}

TFrm_HyXF2::~TFrm_HyXF2() = default;

bool TFrm_HyXF2::load() {
    bool loaded = false;
    ui::guarded(this, [this, &loaded] {
        fillGuideList(db_, ui->Dgy, DgyID);
        settings_ = readSaleSettings(db_);
        ui->Lb2->setText(pointsHint(settings_.pointsRatio));
        // This setting decides whether showGoods puts the focus in the final price or goes on to
        // the quantity.
        setEditable(ui->ZZDJ, settings_.priceEditable);
        ui->btnUp1->setVisible(settings_.discountEditable);
        loaded = true;
    });
    return loaded;
}

bool TFrm_HyXF2::eventFilter(QObject* watched, QEvent* event) {
    // Only focus-out on SL is handled; every event still goes on to QDialog.
    if (watched == ui->SL && event->type() == QEvent::FocusOut)
        ui::zeroIfEmpty(ui->SL); // SLExit
    return QDialog::eventFilter(watched, event);
}

void TFrm_HyXF2::BtnFindHyClick() {
    ui::guarded(this, [this] { showMember(member_.lookUp()); });
}

void TFrm_HyXF2::BtnOpenListClick() {
    ui::guarded(this, [this] { showMember(member_.pick(this)); });
}

void TFrm_HyXF2::showMember(const std::optional<SaleMember>& member) {
    if (!member)
        return;
    // Typed points go to a member only: a sale without a card earns none.
    setEditable(ui->HDJf, settings_.pointsEditable);
    // The totals are rerun because points are given only once a member is loaded.
    DsSpListDataChange();
    ui->SpID->setFocus();
}

void TFrm_HyXF2::BtnFindSPbmClick() {
    ui::guarded(this, [this] {
        const QString what = ui->cbb1->currentText();
        const QString typed = ui->SpID->text();
        if (typed.trimmed().isEmpty()) {
            ui::notice(what + QStringLiteral("不能为空，请重新输入 ！"));
            ui->SpID->setFocus();
            return;
        }
        // Index 1 of cbb1 looks up by barcode, and any other index by code; showGoods writes back
        // the same kind of key.
        const GoodsKey key = ui->cbb1->currentIndex() == 1 ? GoodsKey::Barcode : GoodsKey::Code;
        const std::optional<SaleGoods> goods = findSaleGoods(db_, key, typed);
        if (!goods) {
            ui::notice(what + QStringLiteral("【") + typed + QStringLiteral("】不存在，请重新输入 ！"));
            ui->SpID->setFocus();
            return;
        }
        showGoods(*goods);
    });
}

void TFrm_HyXF2::BtnSpListClick() {
    ui::guarded(this, [this] {
        // The list opens at a point worked out from the dialog frame and the find button, so it
        // follows the dialog when it is moved.
        const QPoint at =
            frameGeometry().topLeft() + QPoint(ui->BtnFindSPbm->mapTo(this, QPoint()).x() + 7, 183);
        if (const std::optional<SaleGoods> goods = pickGoods(db_, this, at))
            showGoods(*goods);
    });
}

void TFrm_HyXF2::showGoods(const SaleGoods& goods) {
    // SpID2 marks that goods are chosen; btnAddListClick refuses to add anything while it is
    // empty.
    SpID2 = goods;
    ui->SpID->setText(ui->cbb1->currentIndex() == 1 ? goods.barcode : goods.code);
    ui->Spfl->setText(goods.category);
    ui->Spmc->setText(goods.name);
    ui->Spdw->setText(goods.unit);
    ui->SpSJ->setText(core::formatGeneral(goods.price));
    ui->KcSL->setText(core::formatGeneral(goods.stock));
    ui->SL->setText(QStringLiteral("1"));
    // The final price is derived from the shown list price and the member discount in Zk.
    ui->ZZDJ->setText(finalPriceFor(ui->SpSJ->text(), ui->Zk->text()));
    // On to the first field the operator may change; the quantity's "1" is replaced by typing.
    QLineEdit* next = ui->ZZDJ->focusPolicy() == Qt::NoFocus ? ui->SL : ui->ZZDJ;
    next->setFocus();
    next->selectAll();
}

void TFrm_HyXF2::clearGoods() {
    for (QLineEdit* e : {ui->SpID, ui->Spfl, ui->Spmc, ui->Spdw, ui->SpSJ, ui->ZZDJ, ui->SL, ui->KcSL})
        e->clear();
    SpID2.reset();
}

void TFrm_HyXF2::stepDiscount(bool up) {
    ui::guarded(this, [this, up] {
        // Only the discount and the item on screen change; the totals are not rerun here.
        ui->Zk->setText(core::stepHundredth(ui->Zk->text(), up));
        // The item on screen follows; lines already in the cart keep their prices.
        if (!ui->SpSJ->text().isEmpty())
            ui->ZZDJ->setText(discountedPrice(ui->SpSJ->text(), ui->Zk->text()));
    });
}

void TFrm_HyXF2::btnUp1UpClick() {
    stepDiscount(true);
}

void TFrm_HyXF2::btnUp1DownClick() {
    stepDiscount(false);
}

void TFrm_HyXF2::btnAddListClick() {
    ui::guarded(this, [this] {
        if (!SpID2) {
            ui::notice(QStringLiteral("请选择商品后，再点[添加到列表] ！"));
            return;
        }
        // An empty quantity becomes "0" and is then refused by the check below, not by readNumber.
        ui::zeroIfEmpty(ui->SL);
        CartLine line;
        if (!ui::readNumber(ui->SL, QStringLiteral("购买数量"), line.quantity) ||
            !ui::readNumber(ui->ZZDJ, QStringLiteral("最终单价"), line.finalPrice))
            return;
        // A quantity of 0 would book a line of nothing; fractions are goods sold by weight.
        if (line.quantity <= core::Quantity()) {
            ui::warning(QStringLiteral("购买数量必须大于0，请核对购买数量。"));
            ui->SL->setFocus();
            return;
        }
        if (line.finalPrice.isNegative()) {
            ui::warning(QStringLiteral("最终单价不能是负数，请重新输入 。"));
            ui->ZZDJ->setFocus();
            return;
        }
        // The stock must cover this line and what the cart holds of the goods already.
        const core::Quantity wanted = cart_->quantityOf(SpID2->code) + line.quantity;
        // The stock compared is the one read when the goods were shown; recordCartSale checks
        // again and may report StockShort.
        if (SpID2->stock < wanted) {
            ui::notice(QStringLiteral("商品库存数量：") + ui->KcSL->text() + QStringLiteral("小于购买数量") +
                       core::formatGeneral(wanted) + QStringLiteral("\r\r请核对购买数量。"));
            ui->SL->setFocus();
            return;
        }
        line.code = SpID2->code;
        line.name = SpID2->name;
        line.unit = SpID2->unit;
        line.category = SpID2->category;
        line.listPrice = SpID2->price;
        // A price typed by hand is taken to the cent too, as the grid shows it.
        line.finalPrice = line.finalPrice.roundedToCents();
        // The line amount uses the price already rounded to cents, so it matches the grid.
        line.amount = lineAmount(line.finalPrice, line.quantity);
        cart_->add(line);
        // Dropping SpID2 means the same goods need to be chosen again before another add.
        clearGoods();
        ui->SpID->setFocus();
    });
}

void TFrm_HyXF2::btnDelRecordClick() {
    // With no current row the index gives -1, and nothing is deleted.
    const int row = ui->dbgrdh1->currentIndex().row();
    if (row < 0 || row >= cart_->rowCount())
        return;
    if (ui::ask(QStringLiteral("询问"),
                QStringLiteral("确实要删除商品【") + cart_->lines().at(row).name + QStringLiteral("】吗？")))
        cart_->remove(row);
}

CartTotals TFrm_HyXF2::shownTotals() const {
    // The sale is of the sums as the operator saw and paid them, to the cent.
    const CartTotals exact = cartTotals(cart_->lines());
    // Lines are summed first and then each total is rounded to cents, so the sale records the same
    // figures that the labels show.
    return {exact.due.roundedToCents(), exact.charged.roundedToCents(), exact.discount.roundedToCents()};
}

void TFrm_HyXF2::DsSpListDataChange() {
    ui->btnDelRecord->setEnabled(cart_->rowCount() > 0);
    // When no row is selected the last one becomes current, so the delete button has a row to act
    // on.
    if (cart_->rowCount() > 0 && !ui->dbgrdh1->currentIndex().isValid())
        ui->dbgrdh1->setCurrentIndex(cart_->index(cart_->rowCount() - 1, 0));
    const CartTotals t = shownTotals();
    ui->LbYSje->setText(core::formatTwoDecimals(t.due));
    ui->LBSSje->setText(core::formatTwoDecimals(t.charged));
    ui->LbYhJE->setText(core::formatTwoDecimals(t.discount));
    // Points on the amount charged as shown; a typed value is replaced at the next change.
    ui->HDJf->setText(QString::number(member_.loaded() ? pointsFor(t.charged, settings_.pointsRatio) : 0));
}

void TFrm_HyXF2::Btn_OKClick() {
    ui::guarded(this, [this] {
        // As in the amount form, a card not yet looked up turns the first OK into a lookup.
        if (member_.cardPending()) {
            showMember(member_.lookUp());
            return;
        }
        if (cart_->rowCount() == 0) {
            ui::notice(QStringLiteral("待购买商品列表为空，请添加商品再进行本操作 ！"));
            return;
        }
        ui::zeroIfEmpty(ui->HDJf);
        core::Quantity points;
        if (!ui::readNumber(ui->HDJf, QStringLiteral("消费获得积分"), points))
            return;
        // The record holds whole points: a fraction would be cut off without a word.
        if (points.isNegative() || points.units() % core::Quantity::kScale != 0) {
            ui::warning(QStringLiteral("消费获得积分必须是整数，请核对。"));
            ui->HDJf->setFocus();
            return;
        }
        TFrm_Xf3SK::Charge charge;
        charge.charged = shownTotals().charged;
        charge.withMember = member_.loaded();
        // Without a member the balance is zero. The password hash is still taken from member(),
        // which holds whatever the panel keeps.
        charge.balance = charge.withMember ? member_.member().balance : core::Money();
        charge.passwordHash = member_.member().passwordHash;
        TFrm_Xf3SK payment(
            charge,
            [this, earned = points.wholeTimes(core::Quantity::fromInteger(1))](const TFrm_Xf3SK::Payment& p) {
                return recordPayment(p, earned);
            },
            [this] { BtnLostClick(); }, this);
        // The payment window is modal, so the cart cannot change while it is open.
        ui::execModal(payment);
    });
}

bool TFrm_HyXF2::recordPayment(const TFrm_Xf3SK::Payment& payment, qlonglong points) {
    CartSale sale;
    // Without a member, the card, deduction and points keep their defaults, which records a
    // no-card sale.
    if (member_.loaded()) {
        sale.card = member_.member().card;
        sale.cardDeduction = payment.card;
        sale.points = points;
    }
    // The totals are worked out again from the cart, in the same way as the charge sent to the
    // payment window.
    const CartTotals totals = shownTotals();
    sale.due = totals.due;
    sale.charged = totals.charged;
    sale.discount = totals.discount;
    sale.cash = payment.cash;
    sale.operatorName = operatorName_;
    sale.guide = ui->Dgy->currentText();
    sale.memo = ui->XFBz->toPlainText();
    // Each failed outcome shows its message and returns false, which leaves the cart and form as
    // they were so the operator can correct them and pay again.
    const CartSaleOutcome outcome = recordCartSale(db_, sale, cart_->lines());
    if (outcome.result == CartSaleOutcome::BalanceShort) {
        ui::notice(kBalanceSpentText);
        return false;
    }
    if (outcome.result == CartSaleOutcome::MemberGone) {
        ui::showError(memberGoneText(sale.card));
        return false;
    }
    if (outcome.result == CartSaleOutcome::GoodsGone) {
        ui::showError(goodsGoneText(outcome.shortLine));
        return false;
    }
    if (outcome.result == CartSaleOutcome::StockShort) {
        ui::notice(QStringLiteral("商品【") + outcome.shortLine.name + QStringLiteral("】\r商品库存数量：") +
                   core::formatGeneral(outcome.stock) + QStringLiteral("小于购买数量") +
                   core::formatGeneral(outcome.shortLine.quantity) + QStringLiteral("\r\r请核对购买数量。"));
        return false;
    }
    // The payment window and the cart are still intact for the receipt.
    if (payment.print)
        btn_PrintClick(sale, payment);
    ui::notice(QStringLiteral("支付成功。\r\r点击【确定】进行下位会员。"));
    BtnLostClick();
    return true;
}

void TFrm_HyXF2::btn_PrintClick(const CartSale& sale, const TFrm_Xf3SK::Payment& payment) {
    // The sale is stored: a receipt that fails is reported and does not undo it.
    ui::guarded(this, [this, &sale, &payment] {
        const core::ReceiptPrinter& print = shell::Subsystems::receiptPrinter();
        if (!print)
            return;
        const bool withMember = !sale.card.isEmpty();
        print(db_, core::ReceiptKind::Cart,
              {{QStringLiteral("sl"), QString::number(cart_->rowCount())},
               {QStringLiteral("Kid"), withMember ? sale.card : kNoCardSale},
               {QStringLiteral("KidJe"), withMember ? payment.cardText : kNoCardSale},
               {QStringLiteral("Knye"),
                withMember ? core::formatGeneral(member_.member().balance - payment.card) : kNoCardSale},
               {QStringLiteral("name"), ui->HyName->text()},
               {QStringLiteral("Ysje"), ui->LbYSje->text()},
               {QStringLiteral("ssxj"), receiptAmount(payment.cashText)},
               {QStringLiteral("zl"), receiptAmount(payment.changeText)},
               {QStringLiteral("jf"), ui->HDJf->text()},
               {QStringLiteral("op"), operatorName_},
               {QStringLiteral("date"), core::formatDateTime(core::Clock::now())},
               {QStringLiteral("bz"), ui->XFBz->toPlainText()}},
              cart_->receiptLines());
    });
}

void TFrm_HyXF2::BtnLostClick() {
    member_.reset();
    setEditable(ui->HDJf, false);
    ui->XFBz->clear();
    clearGoods();
    // The cart signals run DsSpListDataChange here as well; the explicit call below repeats it
    // after the clear.
    cart_->clear();
    // The empty cart's totals, in the totals' own format ("0.00"), and no points.
    DsSpListDataChange();
    ui->HyIDedt->setFocus();
}

void TFrm_HyXF2::Btn_FqSKClick() {
    if (ui::ask(QStringLiteral("询问"), QStringLiteral("确实要放弃本次购买吗？ ")))
        BtnLostClick();
}

void TFrm_HyXF2::keyPressEvent(QKeyEvent* e) {
    // No field takes these keys, so they reach the dialog wherever the focus is.
    switch (e->key()) {
    case Qt::Key_Escape:
        Btn_FqSKClick();
        return;
    case Qt::Key_F7:
        BtnSpListClick();
        return;
    case Qt::Key_F8:
        btnAddListClick();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

} // namespace consumption

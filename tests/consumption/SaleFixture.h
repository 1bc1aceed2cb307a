#pragma once

#include "consumption/Install.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"
#include "support/Receipts.h"

#include <QLineEdit>
#include <QPushButton>

namespace test {

// A logged-in main window on the consumption page, with the sale dialogs and receipts (written as
// PDF files) installed, at a fixed time. Members and settings go in before logIn().
struct SaleFixture {
    static inline const QDateTime kNow{QDate(2024, 3, 5), QTime(14, 7, 9)};

    Fixture f;
    FixedClock clock{kNow};
    std::unique_ptr<shell::TFrm_Main> main;

    SaleFixture() {
        consumption::install();
        deliverReceipts(f);
    }
    ~SaleFixture() { shell::Subsystems::clear(); }

    void logIn() {
        main = f.loginAs(QStringLiteral("系统管理员"), QStringLiteral("888"));
        main->setCurrentPage(shell::Page::Consumption);
    }
    // Opens the sale dialog of the page's button and runs step in it.
    void open(const char* button, std::function<void(QDialog&)> step) {
        f.modals().then(std::move(step));
        child<QPushButton>(main.get(), QString::fromLatin1(button))->click();
        QVERIFY(f.modals().finished());
    }
    core::RecordSet member(const QString& card) {
        return core::Query(f.db(), QStringLiteral("select * from Member where 会员卡号=:k"))
            .bind(QStringLiteral(":k"), card)
            .open();
    }
    core::RecordSet sales() { return core::Query(f.db(), QStringLiteral("select * from DealJlb")).open(); }
};

inline QLineEdit* field(QDialog& dlg, const char* name) {
    return child<QLineEdit>(&dlg, QString::fromLatin1(name));
}
// A card number typed (or read) and Enter.
inline void find(QDialog& dlg, const QString& card) {
    QTest::keyClicks(field(dlg, "HyIDedt"), card);
    QTest::keyClick(field(dlg, "HyIDedt"), Qt::Key_Return);
}
inline void pay(QDialog& dlg) {
    child<QPushButton>(&dlg, QStringLiteral("Btn_OK"))->click();
}

} // namespace test

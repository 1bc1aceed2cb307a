#pragma once

#include "queries/ShiftStore.h"

#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class Session;
}

namespace queries {

// 交班结算: the open shift of the logged-in operator (an administrator holding right 1 may choose
// any operator's), its figures, the cash the drawer should hold given the opening float, and the
// cash counted. 确认交班 stores the shift, prints its receipt and closes the dialog; the next
// shift starts where this one ended. Enter moves from the float to the counted cash to 确认交班;
// Esc leaves without a close.
class TFrm_ShiftClose : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ShiftClose(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_ShiftClose() override;

    // Reads the open shift of the logged-in operator.
    bool load();

    const OpenShift& shift() const { return shift_; }

private:
    void buildFigures(QWidget* box);
    void CbOperatorChange();
    void EdtCashChange();
    void BtnShiftConfirmClick();
    // Reads the chosen operator's open shift up to now and shows it.
    void readShift();
    void showFigures();
    // The float and the counted cash as typed; false (after telling) when one is no amount.
    bool readCash(core::Money& openingFloat, core::Money& counted);
    void print(const ShiftClose& close);

    core::Session& session_;
    OpenShift shift_;
    QComboBox* operator_;
    QLabel* period_;
    QVector<QLineEdit*> figures_;
    QLineEdit* float_;
    QLineEdit* expected_;
    QLineEdit* counted_;
    QLineEdit* difference_;
    QPushButton* confirm_;
};

} // namespace queries

#include "queries/StockBoundEdit.h"

#include "core/Numbers.h"

#include <QLineEdit>
#include <algorithm>

namespace queries {

StockBoundEdit::StockBoundEdit(QWidget* parent)
    : QAbstractSpinBox(parent) {
    // The text stays as typed: leaving the field neither corrects nor reverts it.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
}

void StockBoundEdit::setText(const QString& text) {
    lineEdit()->setText(text);
}

double StockBoundEdit::current() const {
    try {
        return core::toNumber(text());
    } catch (const core::ConversionError&) {
        return 0;
    }
}

void StockBoundEdit::stepBy(int steps) {
    const double value = std::clamp(current() + steps, double(kLowest), double(kHighest));
    setText(core::formatGeneral(value));
    selectAll();
}

QAbstractSpinBox::StepEnabled StockBoundEdit::stepEnabled() const {
    const double value = current();
    StepEnabled enabled = StepNone;
    if (value < kHighest)
        enabled |= StepUpEnabled;
    if (value > kLowest)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State StockBoundEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

} // namespace queries

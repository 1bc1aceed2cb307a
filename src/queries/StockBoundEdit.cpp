/*
 * Keeps the typed text as the field's only value: each step reads it back through current(), adds
 * the steps, clamps the sum to kLowest..kHighest and writes it back as text, while validate lets
 * every text through.
 */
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

core::Quantity StockBoundEdit::current() const {
    try {
        return core::toNumber(text());
    } catch (const core::ConversionError&) {
        return core::Quantity();
    }
}

// Example: "499.5" stepped up gives 500.5, clamped to 500; "abc" stepped up counts from 0 and
// gives 1. Selecting all lets the next keystroke replace the stepped value.
void StockBoundEdit::stepBy(int steps) {
    const core::Quantity value =
        std::clamp(current() + core::Quantity::fromInteger(steps), core::Quantity::fromInteger(kLowest),
                   core::Quantity::fromInteger(kHighest));
    setText(core::formatGeneral(value));
    selectAll();
}

QAbstractSpinBox::StepEnabled StockBoundEdit::stepEnabled() const {
    const core::Quantity value = current();
    StepEnabled enabled = StepNone;
    if (value < core::Quantity::fromInteger(kHighest))
        enabled |= StepUpEnabled;
    if (value > core::Quantity::fromInteger(kLowest))
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State StockBoundEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

} // namespace queries

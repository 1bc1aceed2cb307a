#pragma once

#include "core/Money.h"

#include <QAbstractSpinBox>

namespace queries {

// A stock bound: a text field with spin buttons. The text is what the operator typed (it may be
// no number at all: the statistic then refuses it); the buttons and the Up and Down keys step it
// by 1 within -100 … 500.
class StockBoundEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    static constexpr int kLowest = -100;
    static constexpr int kHighest = 500;

    explicit StockBoundEdit(QWidget* parent = nullptr);

    void setText(const QString& text);
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    // The number the text stands for; a text that is none steps from 0.
    core::Quantity current() const;
};

} // namespace queries

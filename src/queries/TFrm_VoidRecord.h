#pragma once

#include "queries/VoidStore.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace queries {

// Asks before a void: shows the record (its id, card, amounts, lines and what goes back to the
// card) and takes the reason, which it requires. Accepted only with a reason.
class TFrm_VoidRecord : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_VoidRecord(const VoidCandidate& record, QWidget* parent = nullptr);

    QString reason() const;

    void accept() override;

    // The record as the dialog describes it, one line per fact.
    static QString describe(const VoidCandidate& record);

private:
    QPlainTextEdit* details_;
    QLineEdit* reason_;
};

} // namespace queries

#pragma once

#include "core/Receipt.h"

#include <QDialog>

class QPlainTextEdit;
class QTextBrowser;

namespace consumption {

// The receipt template designer: the template's source on the left, the receipt as it prints
// (58 mm wide) on the right, redrawn as the source changes; 保存 writes the file.
class TFrm_ReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ReportDesigner(core::ReceiptKind kind, QWidget* parent = nullptr);

    // Reads the template file; false (after telling the operator) when it is missing or unreadable.
    bool load();

private slots:
    void SourceChange();
    void BtnSaveClick();

private:
    core::ReceiptKind kind_;
    QPlainTextEdit* source_;
    QTextBrowser* preview_;
};

// Checks the template file and opens the designer on it, as the settings dialog's buttons do.
void designTemplate(core::ReceiptKind kind, QWidget* parent);

} // namespace consumption

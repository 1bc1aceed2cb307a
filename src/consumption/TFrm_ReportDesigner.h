#pragma once

#include "core/Receipt.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QToolButton;

namespace consumption {

// The receipt template designer. The receipt is edited as it looks (bold, size, alignment,
// separator lines, the shop's logo) at the paper's width, with the template's items listed by
// their Chinese names to insert at the cursor; the receipt with sample values is shown beside
// it as it changes. The template's HTML stays reachable on a second tab. 保存 writes the same
// .rmf file the counter prints from; leaving with unsaved changes asks first.
class TFrm_ReportDesigner : public QDialog {
    Q_OBJECT
public:
    TFrm_ReportDesigner(core::Database& db, core::ReceiptKind kind, QWidget* parent = nullptr);

    // Reads the template file; false (after telling the operator) when it is missing or unreadable.
    bool load();

    // The template as 保存 would write it now.
    QString templateSource() const;
    bool isModified() const { return modified_; }

public slots:
    // 关闭, Esc and the window's close button: asks before unsaved changes are lost.
    void reject() override;

private slots:
    void SourceChange();
    void DesignChange();
    void TabsChange(int index);
    void LstFieldsActivated(QListWidgetItem* item);
    void BtnInsertClick();
    void BtnBoldClick(bool bold);
    void CbFontSizeActivated(int index);
    void BtnLineClick();
    void BtnLogoClick();
    void CbPaperChange();
    void BtnDefaultClick();
    void BtnSpecimenClick();
    void BtnSaveClick();
    void showCursorFormat();

private:
    // Loads a template into both views; it is the truth until the design is edited.
    void setSource(const QString& source);
    void loadDesign();
    QString designedTemplate() const;
    int paperWidth() const;
    int printableWidthPx() const;
    // The design view and the preview as wide as the paper's printable width.
    void showPaperWidth();
    void refreshPreview();
    bool save();
    void align(Qt::Alignment alignment);

    core::Database& db_;
    core::ReceiptKind kind_;
    QTabWidget* tabs_;
    QTextEdit* design_;
    QPlainTextEdit* source_;
    QTextBrowser* preview_;
    QListWidget* fields_;
    QComboBox* paper_;
    QComboBox* fontSize_;
    QToolButton* bold_;
    QToolButton* left_;
    QToolButton* centre_;
    QToolButton* right_;
    // Which view holds the template: the source until the design is edited, the design after.
    bool sourceCurrent_ = true;
    // The source changed since the design view was filled from it.
    bool designStale_ = false;
    // Set while the program itself fills the views, so that is no edit.
    bool filling_ = false;
    bool modified_ = false;
};

// Checks the template file and opens the designer on it, as the settings dialog's buttons do.
void designTemplate(core::Database& db, core::ReceiptKind kind, QWidget* parent);

} // namespace consumption

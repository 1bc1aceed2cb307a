#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace shell {

// The built-in notepad, for a desktop without a text editor of its own: plain text, opened from
// and saved to .txt files (UTF-8). Closing with unsaved text asks first.
class TFrm_Notepad : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Notepad(QWidget* parent = nullptr);

    QString fileName() const { return file_; }
    // Writes the text to path; false (with a message) when the file cannot be written.
    bool saveTo(const QString& path);
    bool openFrom(const QString& path);

public slots:
    void BtnOpenClick();
    void BtnSaveClick();
    void BtnSaveAsClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Asks for a file through Qt's own (Chinese) file dialog; empty when cancelled.
    QString chooseFile(bool saving);
    void showTitle();

    QPlainTextEdit* Memo;
    QString file_;
};

} // namespace shell

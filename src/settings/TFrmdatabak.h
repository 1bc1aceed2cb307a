#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>

namespace Ui {
class TFrmdatabak;
}
namespace core {
class Session;
}
class QTimer;

namespace settings {

// Backup of the database to a dated file, restore from a checked backup, and compaction.
class TFrmdatabak : public QDialog {
    Q_OBJECT
public:
    TFrmdatabak(core::Session& session, QWidget* parent);
    ~TFrmdatabak() override;

    // The folder the pickers start in when it exists.
    static QString backupFolder();
    // The name of today's backup: the date in a form every file system accepts.
    static QString backupFileName();
    // The question before a restore replaces the data with source's.
    static QString restoreQuestion(const QString& source);

    void FormCreate();
    void BtnOpenClick();
    void BtnBackUpClick();
    void BtnOpen2Click();
    void BtnRestoreClick();
    void Btn_compClick();
    void Timer1Timer();
    void BtnExitClick();

    // Whether the last compaction succeeded (what the end of its animation shows).
    bool compacted() const { return compacted_; }

protected:
    void reject() override;

private:
    // Runs a whole-file operation with the dialog's buttons held and the bar following the copy.
    void runHeld(const std::function<void()>& work);
    void showProgress(qint64 done, qint64 total);
    QString sizeText(const QString& label) const;

    const std::unique_ptr<Ui::TFrmdatabak> ui;
    core::Session& session_;
    QTimer* Timer1 = nullptr;
    QElapsedTimer sinceRepaint_;
    bool busy_ = false;
    bool compacted_ = false;
};

} // namespace settings

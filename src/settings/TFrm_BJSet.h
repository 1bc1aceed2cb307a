#pragma once

#include <QDialog>
#include <QPixmap>
#include <memory>

namespace Ui {
class TFrm_BJSet;
}
namespace core {
class TFrm_Main;
}

namespace settings {

// The home page's picture and whether the shop's name is written over it.
class TFrm_BJSet : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_BJSet(core::TFrm_Main& main);
    ~TFrm_BJSet() override;

    // Fills the dialog from the settings; false (after the error box) when they cannot be read.
    bool load();

    void OpenPicDClick();
    void Cb1Click();
    void BtnOKClick();
    void BtnExitClick();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Shows the file in the preview; throws when it is not a picture.
    void preview(const QString& path);
    void placeTitle();

    const std::unique_ptr<Ui::TFrm_BJSet> ui;
    core::TFrm_Main& main_;
    QString dialogFile_; // the file the open dialog holds, chosen now or earlier
    QPixmap picture_;
};

} // namespace settings

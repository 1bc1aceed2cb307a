#pragma once

#include <QDialog>
#include <QPixmap>
#include <memory>

namespace Ui {
class TFrm_BJSet;
}
namespace core {
class Session;
}
namespace shell {
class Workspace;
}

namespace settings {

// The home page's picture and whether the shop's name is written over it.
class TFrm_BJSet : public QDialog {
    Q_OBJECT
public:
    TFrm_BJSet(core::Session& session, shell::Workspace& workspace);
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
    core::Session& session_;
    shell::Workspace& workspace_;
    QString dialogFile_; // the file the open dialog holds, chosen now or earlier
    QPixmap picture_;
};

} // namespace settings

/*
 * A font dialog made of the toolkit's QFontDialog embedded as a panel, plus a colour row with a
 * swatch and a button for QColorDialog. `color_` holds the chosen colour, and the swatch repaints
 * whenever it changes. The caller reads `selectedFont` and `selectedColor` after the dialog is
 * accepted.
 */
#include "shell/TitleFontDialog.h"

#include "ui/DialogButtons.h"
#include "ui/Modal.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TitleFontDialog::TitleFontDialog(const QFont& font, const QColor& color, QWidget* parent)
    : QDialog(parent)
    , color_(color) {
    setWindowTitle(QStringLiteral("字体"));
    auto* layout = new QVBoxLayout(this);
    // The toolkit's font dialog used as a panel of this one.
    fonts_ = new QFontDialog(this);
    fonts_->setObjectName(QStringLiteral("FontPanel"));
    // `Qt::Widget` stops the font dialog from being a separate window so it sits in the layout.
    // `NoButtons` leaves OK and Cancel to the outer dialog, and the non-native option is needed
    // because a native dialog cannot be embedded.
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setCurrentFont(font);
    layout->addWidget(fonts_);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("颜色："), this));
    swatch_ = new QLabel(this);
    swatch_->setObjectName(QStringLiteral("ColorSwatch"));
    swatch_->setFixedSize(60, 22);
    colorRow->addWidget(swatch_);
    auto* pick = new QPushButton(QStringLiteral("选择颜色(&C)…"), this);
    pick->setObjectName(QStringLiteral("BtnColor"));
    pick->setAutoDefault(false);
    connect(pick, &QPushButton::clicked, this, &TitleFontDialog::chooseColor);
    colorRow->addWidget(pick);
    colorRow->addStretch();
    layout->addLayout(colorRow);

    layout->addWidget(ui::okCancelButtons(this));
    // Paints the swatch with the starting colour.
    showColor();
}

QFont TitleFontDialog::selectedFont() const {
    return fonts_->currentFont();
}

void TitleFontDialog::setSelection(const QFont& font, const QColor& color) {
    fonts_->setCurrentFont(font);
    color_ = color;
    showColor();
}

void TitleFontDialog::chooseColor() {
    // The colour dialog starts from the current colour; cancelling leaves `color_` as it was.
    QColorDialog dlg(color_, this);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    dlg.setWindowTitle(QStringLiteral("颜色"));
    if (ui::execModal(dlg) == QDialog::Accepted) {
        // Falls back to the dialog's current colour when no valid selected colour is reported.
        color_ = dlg.selectedColor().isValid() ? dlg.selectedColor() : dlg.currentColor();
        showColor();
    }
}

void TitleFontDialog::showColor() {
    // `name()` gives "#rrggbb" without alpha, so pure red becomes "background:#ff0000".
    swatch_->setStyleSheet(QStringLiteral("background:%1; border:1px solid #888;").arg(color_.name()));
}

} // namespace shell

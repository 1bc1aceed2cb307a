#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QLabel;

namespace shell {

// The font dialog of the home page's title: face, size, style, underline and strike-out, and a
// colour, which the toolkit's own font dialog does not offer.
class TitleFontDialog : public QDialog {
    Q_OBJECT
public:
    TitleFontDialog(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QFont selectedFont() const;
    QColor selectedColor() const { return color_; }
    // Tests set the choice as an operator would in the lists.
    void setSelection(const QFont& font, const QColor& color);

private:
    void chooseColor();
    void showColor();

    QFontDialog* fonts_ = nullptr;
    QLabel* swatch_ = nullptr;
    QColor color_;
};

} // namespace shell

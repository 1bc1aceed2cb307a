#include "ui/FieldWidths.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace ui {

namespace {

// What QLineEdit keeps between its frame and its text on each side.
constexpr int kInnerMargin = 2;

int frameWidth(const QLineEdit* field) {
    if (!field->hasFrame())
        return 0;
    QStyleOptionFrame option;
    option.initFrom(field);
    return field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
}

bool belongsToAnotherControl(const QLineEdit* field) {
    for (const QObject* up = field->parent(); up; up = up->parent())
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up))
            return true;
    return false;
}

// The widest character the field takes: a digit for one that takes only digits and signs.
QString widestCharacter(const QLineEdit* field) {
    const QString typed = field->property(kTypedCharsProperty).toString();
    if (!typed.isEmpty() &&
        std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return QStringLiteral("8");
    return QStringLiteral("汉");
}

int overhead(const QLineEdit* field) {
    const QMargins margins = field->textMargins();
    // One pixel more for the cursor after the last character.
    return 2 * frameWidth(field) + 2 * kInnerMargin + margins.left() + margins.right() + 1;
}

} // namespace

void showsNumbers(QLineEdit* field) {
    field->setProperty(kTypedCharsProperty, QStringLiteral("0123456789.-"));
}

int textWidthToShow(const QLineEdit* field) {
    const int length = std::min(field->maxLength(), kShownCharacters);
    QString sample = widestCharacter(field).repeated(length);
    if (field->echoMode() == QLineEdit::Password || field->echoMode() == QLineEdit::PasswordEchoOnEdit)
        sample = QString(
            length, QChar(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field)));
    return field->fontMetrics().horizontalAdvance(sample);
}

int textRoom(const QLineEdit* field) {
    return field->width() - overhead(field);
}

void fitFieldsToText(QWidget* window) {
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (belongsToAnotherControl(field))
            continue;
        field->ensurePolished();
        field->setMinimumWidth(std::max(field->minimumWidth(), textWidthToShow(field) + overhead(field)));
    }
    // A dialog of fixed size grows with its fields, or they would be cut off at its edge.
    if (window->isWindow() && window->minimumSize() == window->maximumSize() && window->layout()) {
        window->layout()->invalidate();
        const QSize need = window->layout()->totalMinimumSize().expandedTo(window->size());
        if (need != window->size())
            window->setFixedSize(need);
    }
}

} // namespace ui

#pragma once

class QLineEdit;
class QWidget;

namespace ui {

// Fields are as wide as the texts they hold. A field shows its whole maximum length (maxLength)
// when that is at most kShownCharacters; a longer field shows at least kShownCharacters and
// scrolls the rest with the cursor. The characters are those the field takes: digits for a field
// that takes only digits and signs (a char filter), Chinese characters for any other, each as wide
// as a Chinese character of the field's font.
constexpr int kShownCharacters = 16;

// The characters a field with a char filter takes (ui::installCharFilter), held on the field under
// this property name.
inline constexpr char kTypedCharsProperty[] = "typedChars";

// Marks a field that shows only a sum or a count (no char filter of its own): as wide as its
// digits need, not as a name would.
void showsNumbers(QLineEdit* field);

// The text width a field must show, at its font, and the room it has for text now.
int textWidthToShow(const QLineEdit* field);
int textRoom(const QLineEdit* field);

// Gives every line edit of a window that room at least (its minimum width); the window's
// layout makes room for it. Fields inside a spin box or a combo box are theirs.
void fitFieldsToText(QWidget* window);

} // namespace ui

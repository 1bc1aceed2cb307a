#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace ui {

// Enter is swallowed and the focus moves to the next control in tab order. In a field of
// several lines, Shift+Enter or Ctrl+Enter breaks the line.
void installEnterToNext(QWidget* field);

// Only the given characters, Backspace and Enter are typed; Enter moves to the next control.
// Keys that type nothing (Esc, arrows, Delete, Tab) keep their usual meaning.
// Used for prices and amounts ("0123456789-.") and telephone fields ("0123456789-").
void installCharFilter(QWidget* field, const QString& allowed);
inline const QString kNumericChars = QStringLiteral("0123456789-.");
inline const QString kPhoneChars = QStringLiteral("0123456789-");
inline void installNumericFilter(QWidget* field) {
    installCharFilter(field, kNumericChars);
}

// Enter runs the action: a search field's search, or the step a card reader's number + Enter
// completes. Other keys pass.
void installEnterRuns(QWidget* field, std::function<void()> action);

} // namespace ui

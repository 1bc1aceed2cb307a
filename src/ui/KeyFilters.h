#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace ui {

// Enter is swallowed and the focus moves to the next control in tab order.
void installEnterToNext(QWidget* field);

// Only the given characters, Backspace and Enter pass; Enter moves to the next control.
// Used for prices and amounts ("0123456789-.") and telephone fields ("0123456789-").
void installCharFilter(QWidget* field, const QString& allowed);
inline const QString kNumericChars = QStringLiteral("0123456789-.");
inline const QString kPhoneChars = QStringLiteral("0123456789-");
inline void installNumericFilter(QWidget* field) {
    installCharFilter(field, kNumericChars);
}

// Enter runs the field's search; other keys pass.
void installEnterSearch(QWidget* field, std::function<void()> search);

} // namespace ui

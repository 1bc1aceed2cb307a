#pragma once

#include <QString>

class QComboBox;

namespace ui {

// Makes a stored text the current choice of a list, ignoring letter case as the store does.
// A text the list does not offer (a category deleted since, data from elsewhere) is added as
// a choice of its own, so that saving an unchanged form writes back exactly what was stored.
void selectStoredText(QComboBox* choices, const QString& text);

} // namespace ui

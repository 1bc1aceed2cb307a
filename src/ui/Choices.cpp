/*
 * Selects a stored text in a combo box, adding it when the list lacks it.
 */
#include "ui/Choices.h"

#include <QComboBox>

namespace ui {

void selectStoredText(QComboBox* choices, const QString& text) {
    int index = choices->findText(text, Qt::MatchFixedString);
    if (index < 0 && !text.isEmpty()) {
        choices->addItem(text);
        index = choices->count() - 1;
    }
    // An empty text that is not found keeps index -1, leaving no choice selected.
    choices->setCurrentIndex(index);
}

} // namespace ui

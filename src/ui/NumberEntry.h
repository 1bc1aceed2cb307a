#pragma once

#include "core/Money.h"

#include <QString>

class QLineEdit;

namespace ui {

// The number the operator typed into field. A text that is not one (a paste can bring anything
// past the key filters) is refused with a warning naming the field by caption; the field then has
// the focus and false is returned.
bool readNumber(QLineEdit* field, const QString& caption, core::Money& value);

// An emptied field shows "0" at once; while the operator is in it the "0" is selected, so the
// next key replaces it.
void zeroIfEmpty(QLineEdit* field);

} // namespace ui

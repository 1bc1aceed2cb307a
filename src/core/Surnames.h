#pragma once

#include "core/Filter.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace core {

// Surnames read otherwise than their character mostly is: the surname 单 is Shan, the character
// mostly dan, and 曾 is Zeng as a surname but also read ceng. Stored initials follow one reading
// (the character's usual one, or what the operator typed), so a member is also found under the
// initials of the surname's other readings, whichever reading they took.

// The member's initials as each other reading of the surname its name begins with would give
// them: "stf" for 单田芳 stored as "dtf". None when the name does not begin with such a surname or
// the initials do not begin with one of its readings.
QStringList otherSurnameInitials(const QString& name, const QString& initials);

// What finds the rows whose initials column starts with (prefix) or equals text, ignoring letter
// case, one condition per reading: first the initials column itself, then, for each surname that
// text's first letter is a reading of, the rows whose name column begins with it and whose
// initials are text with another reading's letter ("stf" also finds 单田芳 stored as "dtf", "dtf"
// 单田芳 stored as "stf"). Each is served by the index on its column; a row may meet several.
QVector<Filter> initialsAlternatives(const QString& initialsColumn, const QString& nameColumn,
                                     const QString& text, bool prefix);

} // namespace core

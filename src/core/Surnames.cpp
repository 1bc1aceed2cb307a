#include "core/Surnames.h"

#include <QHash>
#include <QVector>

namespace core {

namespace {

struct Surname {
    QChar character;
    QString initials; // of every reading as a surname and as the character, in no order
};

// Single-character surnames whose readings begin with different letters. Those whose readings
// share their first letter (朴 piao/pu, 盖 ge/gai, 缪 miao/mou) need nothing: initials are
// searched, not whole readings.
const QVector<Surname>& surnames() {
    static const QVector<Surname> table = [] {
        const std::pair<const char*, const char*> rows[] = {
            {"单", "sd"}, {"曾", "zc"}, {"翟", "zd"}, {"解", "xj"}, {"仇", "qc"}, {"区", "oq"}, {"查", "zc"},
            {"乐", "yl"}, {"尉", "yw"}, {"覃", "qt"}, {"秘", "bm"}, {"召", "sz"}, {"种", "cz"}, {"折", "sz"},
            {"句", "gj"}, {"隗", "wk"}, {"长", "cz"}, {"宓", "mf"}, {"车", "cj"}, {"费", "fb"}, {"繁", "pf"},
            {"祭", "zj"}, {"石", "sd"}, {"沈", "sc"}, {"重", "cz"}, {"阚", "kh"}, {"谌", "cs"}, {"藏", "zc"},
            {"褚", "cz"}, {"叶", "ys"}, {"贾", "jg"}, {"郇", "xh"}, {"蕃", "fp"}, {"阿", "ae"}};
        QVector<Surname> out;
        for (const auto& [character, initials] : rows)
            out.push_back({QString::fromUtf8(character).at(0), QString::fromLatin1(initials)});
        return out;
    }();
    return table;
}

// Asked for every member when the picker loads: a look-up, not a walk of the table.
const Surname* surnameOf(const QString& name) {
    static const QHash<QChar, const Surname*> byCharacter = [] {
        QHash<QChar, const Surname*> out;
        for (const Surname& s : surnames())
            out.insert(s.character, &s);
        return out;
    }();
    return name.isEmpty() ? nullptr : byCharacter.value(name.at(0));
}

} // namespace

QStringList otherSurnameInitials(const QString& name, const QString& initials) {
    const Surname* surname = surnameOf(name);
    if (!surname || initials.isEmpty() || !surname->initials.contains(initials.at(0).toLower()))
        return {};
    QStringList others;
    for (QChar initial : surname->initials)
        if (initial != initials.at(0).toLower())
            others << initial + initials.mid(1);
    return others;
}

QVector<Filter> initialsAlternatives(const QString& initialsColumn, const QString& nameColumn,
                                     const QString& text, bool prefix) {
    const auto matches = [prefix](const QString& column, const QString& value) {
        return prefix ? Filter::textStartsWith(column, value) : Filter::textEquals(column, value);
    };
    QVector<Filter> alternatives{matches(initialsColumn, text)};
    if (text.isEmpty())
        return alternatives;
    // Whichever reading the stored initials took, the others find it.
    const QChar typed = text.at(0).toLower();
    for (const Surname& s : surnames()) {
        if (!s.initials.contains(typed))
            continue;
        for (QChar other : s.initials)
            if (other != typed)
                alternatives << (Filter::textStartsWith(nameColumn, QString(s.character)) &&
                                 matches(initialsColumn, other + text.mid(1)));
    }
    return alternatives;
}

} // namespace core

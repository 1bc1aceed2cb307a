#pragma once

#include <QString>
#include <QtGlobal>

namespace core {

// Pinyin of Chinese names, so that members and goods can be found by typing a few Latin letters.
//
// Every character gives at most one reading: a Chinese character its Mandarin syllable (toneless,
// lower case, ü written as v), a letter, digit or common punctuation mark itself, a full-width letter
// or digit its ASCII form, a numbered symbol (⑿, ⅲ, ㈤) its number, a Greek letter its Latin
// transcription. Blanks, other symbols and characters the GBK code page cannot encode give nothing.
// The rules are defined on GBK codes (names used to be stored in GBK); the tables map each Unicode
// character to what its GBK code gives.
class THzSpell {
public:
    void setHzText(const QString& text);
    QString HzText() const { return m_text; }

    // The readings of HzText separated by single blanks: "会员" gives "hui yuan".
    QString HzSpell() const;
    // The first letter of every reading, without separators: "VIP张三" gives "VIPzs".
    QString PyHead() const;

private:
    QString m_text;
    // Computed on first read after the text changed; the name field asks again on every key.
    mutable QString m_spell;
    mutable QString m_head;
    mutable bool m_spellValid = false;
    mutable bool m_headValid = false;
};

// What THzSpell::PyHead and THzSpell::HzSpell give for `text`, without an instance.
QString PyHeadOf(const QString& text);
// Writes the initials of text to out, which has room for text.size() characters, and returns
// how many it wrote: for many names in a row without a string for each.
qsizetype writePyHead(QStringView text, QChar* out);
QString HzSpellOf(const QString& text);

// Generated lookup data (HzSpellTable.cpp, written by tools/pinyin). Declared here so that the
// compiler checks the generated definitions against what the lookup expects.
namespace hzdata {
// All readings, concatenated; reading i is kText[kStart[i]] .. kText[kStart[i + 1] - 1] and reading 0
// is empty.
extern const char kText[];
extern const quint16 kStart[];
// Reading of a UTF-16 code unit u: kPages[kPageOf[u >> 8]][u & 0xFF]. Page 0 is all zeros, so code
// units outside GBK (surrogates included) have no reading.
extern const quint8 kPageOf[256];
extern const quint16 kPages[][256];
} // namespace hzdata

} // namespace core

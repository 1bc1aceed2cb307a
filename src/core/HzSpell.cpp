/*
 * Turns Chinese text into pinyin through the hzdata tables. A code unit's high byte picks a page,
 * its low byte picks the reading index, and kStart slices that reading out of kText. THzSpell
 * keeps both results until the text is set again.
 */
#include "core/HzSpell.h"

namespace core {

namespace {

inline quint16 readingOf(char16_t unit) {
    // A result of 0 means the character has no reading.
    return hzdata::kPages[hzdata::kPageOf[unit >> 8]][unit & 0xFF];
}

} // namespace

qsizetype writePyHead(QStringView text, QChar* out) {
    qsizetype n = 0;
    for (const QChar c : text) {
        if (const quint16 r = readingOf(c.unicode()))
            out[n++] = QLatin1Char(hzdata::kText[hzdata::kStart[r]]);
    }
    return n;
}

QString PyHeadOf(const QString& text) {
    // Each character gives at most one letter, so text.size() is enough room; truncate trims the
    // buffer to what was written.
    QString head(text.size(), Qt::Uninitialized);
    head.truncate(writePyHead(text, head.data()));
    return head;
}

QString HzSpellOf(const QString& text) {
    QString spell;
    // A reading has at most six letters, plus the blank before it.
    spell.reserve(text.size() * 7);
    for (const QChar c : text) {
        const quint16 r = readingOf(c.unicode());
        if (r == 0)
            continue;
        if (!spell.isEmpty())
            spell += QLatin1Char(' ');
        const quint16 start = hzdata::kStart[r];
        // The reading's length is the distance to the next reading's start.
        spell += QLatin1String(hzdata::kText + start, hzdata::kStart[r + 1] - start);
    }
    return spell;
}

void THzSpell::setHzText(const QString& text) {
    m_text = text;
    // Clearing both flags makes the next HzSpell or PyHead call recompute from the new text.
    m_spellValid = false;
    m_headValid = false;
}

QString THzSpell::HzSpell() const {
    if (!m_spellValid) {
        m_spell = HzSpellOf(m_text);
        m_spellValid = true;
    }
    return m_spell;
}

QString THzSpell::PyHead() const {
    if (!m_headValid) {
        m_head = PyHeadOf(m_text);
        m_headValid = true;
    }
    return m_head;
}

} // namespace core

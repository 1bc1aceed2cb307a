// kavelo-pinyin-gen: writes the pinyin lookup tables of core/HzSpell (src/core/HzSpellTable.cpp).
//
// Usage: kavelo-pinyin-gen <Unihan_Readings.txt> <output.cpp>
//
// The rules are defined on GBK codes: a Chinese character gives its Mandarin syllable, a few symbol rows
// give numbers, Latin letters or Greek transcriptions, one-byte characters pass or are dropped. The
// tables are indexed by UTF-16 code unit instead, so every BMP code point is encoded to GBK with glibc's
// iconv and the rule for the resulting code is stored under the code point. Readings of Chinese
// characters come from Unihan (kMandarin, first value), with the fallbacks and overrides below.

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <optional>
#include <vector>

namespace {

struct Reading {
    char16_t ch;
    const char* syllable;
};

// Readings wanted where Unihan's preferred one is not the one shops expect. 行 is read as in 银行 (bank),
// the way it occurs in names of firms and goods.
const Reading kOverrides[] = {
    {u'行', "hang"},
};

// Characters for compound units (克 gram, 瓦 watt, 加仑 gallon) read as the two-syllable word they
// abbreviate. Unihan gives them no reading or only the first syllable. Compounds longer than six letters
// (兝 gongfen, the 升 litre series such as 竏 qiansheng) keep Unihan's single syllable, so that no
// reading exceeds six letters.
const Reading kCompounds[] = {
    {u'兙', "shike"},  {u'兛', "qianke"}, {u'兞', "haoke"},  {u'兡', "baike"}, {u'兣', "gongli"},
    {u'瓩', "qianwa"}, {u'瓧', "shiwa"},  {u'瓰', "fenwa"},  {u'瓱', "haowa"}, {u'瓸', "baiwa"},
    {u'瓼', "liwa"},   {u'甅', "liwa"},   {u'嗧', "jialun"},
};

// GBK characters for which Unihan has no Mandarin reading in any field and no canonical decomposition:
// mostly Japanese-made characters from the IBM extension. Read by their phonetic component or by the
// character they are a variant of.
const Reading kManual[] = {
    {u'\u685B', "ka"},    // 桛: phonetic 卡
    {u'\u70EA', "guan"},  // 烪: phonetic 关 (Cantonese gwaan1)
    {u'\uFA0E', "zhi"},   // 﨎: form of 隻
    {u'\uFA0F', "yu"},    // 﨏: phonetic 谷, as 峪 and 硲
    {u'\uFA11', "qi"},    // 﨑: variant of 崎
    {u'\uFA13', "fu"},    // 﨓: phonetic 苻
    {u'\uFA14', "ju"},    // 﨔: variant of 欅
    {u'\uFA1F', "la"},    // 﨟: variant of 臈
    {u'\uFA21', "sheng"}, // 﨡: phonetic 生
    {u'\uFA23', "dou"},   // 﨣: phonetic 斗
    {u'\uFA24', "ji"},    // 﨤: phonetic 及
    {u'\uFA27', "bo"},    // 﨧: form of 鋍
    {u'\uFA28', "pi"},    // 﨨: form of 錍
    {u'\uFA29', "dao"},   // 﨩: form of 隝
};

// Rows the tables must reproduce; the generator refuses to write tables that break them.
const Reading kTellingRows[] = {
    {u'张', "zhang"}, {u'三', "san"},  {u'李', "li"},   {u'王', "wang"},  {u'会', "hui"},
    {u'员', "yuan"},  {u'管', "guan"}, {u'统', "tong"}, {u'长', "zhang"}, {u'行', "hang"},
    {u'重', "zhong"}, {u'乐', "le"},   {u'了', "le"},   {u'的', "de"},
};

// Transcriptions of the 24 Greek letters in GBK order (Α..Ω, α..ω).
const char* const kGreek[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "kavelo-pinyin-gen: %s\n", qPrintable(message));
    std::exit(1);
}

QString hex(char32_t cp) {
    return QStringLiteral("U+%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper();
}

// "zhāng" -> "zhang", "lǜ" -> "lv", "ê̄" -> "e", "ḿ" -> "m".
QByteArray toneless(const QString& pinyin) {
    const QString decomposed = pinyin.normalized(QString::NormalizationForm_D);
    QByteArray out;
    for (const QChar c : decomposed) {
        if (c == QChar(0x0308)) {
            if (!out.endsWith('u'))
                fail(QStringLiteral("diaeresis not on u in '%1'").arg(pinyin));
            out.back() = 'v';
        } else if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        } else if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            out += char(c.unicode());
        } else {
            fail(QStringLiteral("unexpected character in reading '%1'").arg(pinyin));
        }
    }
    return out;
}

bool isSyllable(const QByteArray& s) {
    return !s.isEmpty() && s.size() <= 6 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

struct UnihanEntry {
    QString mandarin, hanyuPinyin, xhc1983, tghz2013;
};

struct Unihan {
    QString version;
    QHash<char32_t, UnihanEntry> entries;
};

Unihan readUnihan(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    Unihan unihan;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1String("# Unicode version:")))
            unihan.version = line.mid(18).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 3 || !f[0].startsWith(QLatin1String("U+")))
            fail(QStringLiteral("malformed line '%1'").arg(line));
        bool ok = false;
        const char32_t cp = f[0].mid(2).toUInt(&ok, 16);
        if (!ok)
            fail(QStringLiteral("malformed code point '%1'").arg(f[0]));
        UnihanEntry& e = unihan.entries[cp];
        if (f[1] == QLatin1String("kMandarin"))
            e.mandarin = f[2];
        else if (f[1] == QLatin1String("kHanyuPinyin"))
            e.hanyuPinyin = f[2];
        else if (f[1] == QLatin1String("kXHC1983"))
            e.xhc1983 = f[2];
        else if (f[1] == QLatin1String("kTGHZ2013"))
            e.tghz2013 = f[2];
    }
    if (unihan.entries.isEmpty())
        fail(QStringLiteral("no entries in %1").arg(path));
    return unihan;
}

// kMandarin: "zhǎng" or "zhòng zhǒng" (mainland preference first).
QString firstMandarin(const QString& value) {
    return value.section(QLatin1Char(' '), 0, 0);
}

// kHanyuPinyin, kXHC1983, kTGHZ2013: "place[,place]:reading[,reading] place:reading ...".
QString firstIndexed(const QString& value) {
    const QString entry = value.section(QLatin1Char(' '), 0, 0);
    return entry.section(QLatin1Char(':'), 1).section(QLatin1Char(','), 0, 0);
}

enum class Source {
    Override,
    Compound,
    Mandarin,
    HanyuPinyin,
    Xhc1983,
    Tghz2013,
    Decomposition,
    Manual,
    Count
};
const char* const kSourceNames[] = {"override", "compound unit", "kMandarin",     "kHanyuPinyin",
                                    "kXHC1983", "kTGHZ2013",     "decomposition", "manual"};

struct Found {
    QByteArray syllable;
    Source source;
};

std::optional<QByteArray> lookup(const Reading* table, size_t n, char32_t cp) {
    for (size_t i = 0; i < n; ++i)
        if (table[i].ch == cp)
            return QByteArray(table[i].syllable);
    return std::nullopt;
}

std::optional<Found> unihanReading(const Unihan& unihan, char32_t cp) {
    const auto it = unihan.entries.constFind(cp);
    if (it == unihan.entries.constEnd())
        return std::nullopt;
    if (!it->mandarin.isEmpty())
        return Found{toneless(firstMandarin(it->mandarin)), Source::Mandarin};
    if (!it->hanyuPinyin.isEmpty())
        return Found{toneless(firstIndexed(it->hanyuPinyin)), Source::HanyuPinyin};
    if (!it->xhc1983.isEmpty())
        return Found{toneless(firstIndexed(it->xhc1983)), Source::Xhc1983};
    if (!it->tghz2013.isEmpty())
        return Found{toneless(firstIndexed(it->tghz2013)), Source::Tghz2013};
    return std::nullopt;
}

std::optional<Found> chineseReading(const Unihan& unihan, char32_t cp) {
    if (auto s = lookup(kOverrides, std::size(kOverrides), cp))
        return Found{*s, Source::Override};
    if (auto s = lookup(kCompounds, std::size(kCompounds), cp))
        return Found{*s, Source::Compound};
    if (auto f = unihanReading(unihan, cp))
        return f;
    // Compatibility ideographs (郎 U+F92C) read as the unified character they decompose to.
    const QString decomposed = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_D);
    if (decomposed.size() == 1 && decomposed[0].unicode() != cp) {
        if (auto f = unihanReading(unihan, decomposed[0].unicode()))
            return Found{f->syllable, Source::Decomposition};
    }
    if (auto s = lookup(kManual, std::size(kManual), cp))
        return Found{*s, Source::Manual};
    return std::nullopt;
}

// The GBK code of a BMP code point: 1 or 2 bytes, empty when GBK cannot encode it.
class GbkEncoder {
public:
    GbkEncoder() {
        m_cd = iconv_open("GBK", "UTF-32LE");
        if (m_cd == iconv_t(-1))
            fail(QStringLiteral("iconv has no GBK converter: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    ~GbkEncoder() { iconv_close(m_cd); }
    GbkEncoder(const GbkEncoder&) = delete;
    GbkEncoder& operator=(const GbkEncoder&) = delete;

    QByteArray encode(char32_t cp) {
        char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), char((cp >> 16) & 0xFF), char(cp >> 24)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // A non-zero count means an approximate (irreversible) conversion, which is not an encoding.
        if (r != 0 || inLeft != 0)
            return {};
        return QByteArray(out, outPtr - out);
    }

private:
    iconv_t m_cd;
};

bool passes(uchar b) {
    return (b >= 0x21 && b <= 0x26) || (b >= 0x28 && b <= 0x2B) || (b >= 0x2D && b <= 0x2E) ||
           (b >= 0x30 && b <= 0x3A) || b == 0x3C || (b >= 0x3E && b <= 0x5B) || (b >= 0x5D && b <= 0x5E) ||
           (b >= 0x61 && b <= 0x7A);
}

// Row 0xA2: small Roman numerals, numbers with a full stop, parenthesised, circled and ideographic
// numbers in brackets, Roman numerals.
QByteArray numberedSymbol(uchar trail) {
    struct Run {
        uchar first, last;
    };
    static const Run runs[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8},
                               {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
    for (const Run& run : runs)
        if (trail >= run.first && trail <= run.last)
            return QByteArray::number(trail - run.first + 1);
    return {};
}

// Row 0xA3: full-width forms; only brackets, digits and letters fold to ASCII.
QByteArray fullWidth(uchar trail) {
    if (trail == 0xA8 || trail == 0xA9 || (trail >= 0xB0 && trail <= 0xB9) ||
        (trail >= 0xC1 && trail <= 0xDB) || trail == 0xDD || (trail >= 0xE1 && trail <= 0xFA))
        return QByteArray(1, char(trail - 0x80));
    return {};
}

QByteArray greek(uchar trail) {
    if (trail >= 0xA1 && trail <= 0xB8)
        return kGreek[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8)
        return kGreek[trail - 0xC1];
    return {};
}

// GBK/2 (GB2312 levels 1 and 2), GBK/3 and GBK/4: the areas that hold Chinese characters.
bool isChineseArea(uchar lead, uchar trail) {
    return (lead >= 0x81 && lead <= 0xA0) || (lead >= 0xAA && trail <= 0xA0) ||
           (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1);
}

struct Counts {
    int chinese = 0;
    int bySource[int(Source::Count)] = {};
    QMap<QByteArray, int> syllables;
};

QByteArray readingOf(const QByteArray& gbk, char32_t cp, const Unihan& unihan, Counts& counts) {
    const uchar lead = uchar(gbk[0]);
    if (gbk.size() == 1)
        return passes(lead) ? QByteArray(1, char(lead)) : QByteArray();
    const uchar trail = uchar(gbk[1]);
    switch (lead) {
    case 0xA2:
        return numberedSymbol(trail);
    case 0xA3:
        return fullWidth(trail);
    case 0xA6:
        return greek(trail);
    }
    if (!isChineseArea(lead, trail))
        return {};
    const std::optional<Found> found = chineseReading(unihan, cp);
    if (!found)
        fail(QStringLiteral("no reading for %1 (GBK %2)").arg(hex(cp), QString::fromLatin1(gbk.toHex())));
    if (!isSyllable(found->syllable))
        fail(QStringLiteral("bad syllable '%1' for %2").arg(QString::fromLatin1(found->syllable), hex(cp)));
    ++counts.chinese;
    ++counts.bySource[int(found->source)];
    ++counts.syllables[found->syllable];
    return found->syllable;
}

QByteArray cString(const QByteArray& s) {
    QByteArray out;
    for (const char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: kavelo-pinyin-gen <Unihan_Readings.txt> <output.cpp>\n");
        return 2;
    }
    const Unihan unihan = readUnihan(args[1]);

    GbkEncoder encoder;
    Counts counts;
    std::vector<QByteArray> byUnit(0x10000);
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QByteArray gbk = encoder.encode(cp);
        if (!gbk.isEmpty())
            byUnit[cp] = readingOf(gbk, cp, unihan, counts);
    }

    for (const Reading& row : kTellingRows)
        if (byUnit[row.ch] != row.syllable)
            fail(QStringLiteral("%1 reads '%2', expected '%3'")
                     .arg(QString(QChar(row.ch)), QString::fromLatin1(byUnit[row.ch]),
                          QLatin1String(row.syllable)));
    for (const Reading& row : kManual)
        if (unihanReading(unihan, row.ch))
            fail(QStringLiteral("%1 now has a Unihan reading; drop its manual entry").arg(hex(row.ch)));

    // Reading numbers: 0 is "no reading", the rest in byte order.
    std::vector<QByteArray> readings(byUnit.begin(), byUnit.end());
    std::sort(readings.begin(), readings.end());
    readings.erase(std::unique(readings.begin(), readings.end()), readings.end());
    if (readings.front() != QByteArray())
        readings.insert(readings.begin(), QByteArray());
    QHash<QByteArray, quint16> number;
    for (size_t i = 0; i < readings.size(); ++i)
        number.insert(readings[i], quint16(i));

    // Two-level table: pages of 256 code units, identical pages shared (the empty one is page 0).
    std::vector<std::array<quint16, 256>> pages(1, std::array<quint16, 256>{});
    std::array<int, 256> pageOf{};
    for (int hi = 0; hi < 256; ++hi) {
        std::array<quint16, 256> page{};
        for (int lo = 0; lo < 256; ++lo)
            page[lo] = number.value(byUnit[hi * 256 + lo]);
        const auto same = std::find(pages.begin(), pages.end(), page);
        pageOf[hi] = int(same - pages.begin());
        if (same == pages.end())
            pages.push_back(page);
    }
    if (pages.size() > 256)
        fail(QStringLiteral("too many pages"));

    QByteArray text;
    std::vector<int> start;
    for (const QByteArray& r : readings) {
        start.push_back(text.size());
        text += r;
    }
    start.push_back(text.size());

    QByteArray o;
    o += "// Generated by kavelo-pinyin-gen (tools/pinyin) from Unihan_Readings.txt of Unicode " +
         unihan.version.toLatin1() + " and\n// glibc's GBK converter. Do not edit: change " +
         "tools/pinyin/pinyin_gen.cpp and run tools/pinyin/regenerate.sh.\n//\n";
    o += "// " + QByteArray::number(counts.chinese) + " Chinese characters read as one of " +
         QByteArray::number(counts.syllables.size()) + " syllables; " +
         QByteArray::number(readings.size() - 1) +
         " readings in all\n// with numbers, Greek transcriptions and passing ASCII characters.\n\n";
    o += "#include \"core/HzSpell.h\"\n\nnamespace core::hzdata {\n\n// clang-format off\n";
    o += "const char kText[] =\n";
    for (qsizetype i = 0; i < text.size(); i += 96)
        o += "    \"" + cString(text.mid(i, 96)) + "\"" + (i + 96 >= text.size() ? ";\n" : "\n");
    o += "\nconst quint16 kStart[] = {";
    for (size_t i = 0; i < start.size(); ++i)
        o += QByteArray(i % 16 == 0 ? "\n    " : " ") + QByteArray::number(start[i]) + ",";
    o += "\n};\n\nconst quint8 kPageOf[256] = {";
    for (int hi = 0; hi < 256; ++hi)
        o += QByteArray(hi % 16 == 0 ? "\n    " : " ") + QByteArray::number(pageOf[hi]) + ",";
    o += "\n};\n\nconst quint16 kPages[][256] = {";
    for (size_t p = 0; p < pages.size(); ++p) {
        const int hi = int(std::find(pageOf.begin(), pageOf.end(), int(p)) - pageOf.begin());
        o += p == 0 ? QByteArray("\n    // 0: no reading\n    {")
                    : "\n    // " + QByteArray::number(int(p)) + ": " + hex(char32_t(hi << 8)).toLatin1() +
                          "\n    {";
        for (int lo = 0; lo < 256; ++lo)
            o += QByteArray(lo % 16 == 0 ? "\n        " : " ") + QByteArray::number(pages[p][lo]) + ",";
        o += "\n    },";
    }
    o += "\n};\n// clang-format on\n\n} // namespace core::hzdata\n";

    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(o) != o.size() || !out.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(args[2], out.errorString()));

    std::fprintf(stderr, "%d Chinese characters, %d syllables, %zu readings, %zu pages\n", counts.chinese,
                 int(counts.syllables.size()), readings.size() - 1, pages.size());
    for (int s = 0; s < int(Source::Count); ++s)
        std::fprintf(stderr, "  %-14s %d\n", kSourceNames[s], counts.bySource[s]);
    return 0;
}

/*
 * Checks the pinyin spelling and initials given by HzSpellOf, PyHeadOf and THzSpell, first on a
 * table of chosen texts and then by sweeping whole character ranges. A small iconv wrapper decodes
 * each GBK byte pair or encodes each BMP code point, so glibc, not the code under test, decides
 * which characters GBK holds. The sweeps then require one lowercase syllable for each Chinese
 * character, nothing for the listed symbol rows, and nothing for any character outside GBK. Each
 * table row goes through both the free functions and an instance, so the two paths must agree.
 */
#include "core/HzSpell.h"

#include <QRegularExpression>
#include <QtTest>

#include <iconv.h>

using core::HzSpellOf;
using core::PyHeadOf;
using core::THzSpell;
using namespace Qt::StringLiterals;

namespace {

// glibc's GBK converter in one direction, one character at a time. The sweeps below use it as the
// independent reference for which characters GBK has and where.
class Iconv {
public:
    // iconv_open returns iconv_t(-1) on failure; the value is kept as it is so that isOpen can
    // report it, and every test checks isOpen before converting.
    Iconv(const char* to, const char* from)
        : m_cd(iconv_open(to, from)) {}
    // The descriptor is closed only when it was opened, since closing iconv_t(-1) is not a valid
    // call.
    ~Iconv() {
        if (isOpen())
            iconv_close(m_cd);
    }
    // Copying is deleted because two copies would close the same descriptor twice.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool isOpen() const { return m_cd != iconv_t(-1); }

    // The converted bytes, or empty when the input has no exact counterpart.
    QByteArray convert(QByteArray in) {
        // Room for one UTF-32 code point (4 bytes) or one GBK pair (2 bytes); a longer result
        // makes iconv fail, and convert then returns empty.
        char out[16];
        // in is taken by value, so data() gives a writable buffer that iconv can advance without
        // touching the caller's array.
        char* inPtr = in.data();
        char* outPtr = out;
        size_t inLeft = size_t(in.size());
        size_t outLeft = sizeof out;
        // A call with null buffers resets the conversion state, so nothing left over from the
        // previous character affects this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // iconv returns -1 on error or the count of inexact conversions, so anything but 0 counts
        // as no exact counterpart; input left over means it was not fully converted.
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) != 0 || inLeft != 0)
            return {};
        return QByteArray(out, outPtr - out);
    }

private:
    iconv_t m_cd;
};

// char() keeps the low byte, so leads and trails from 0x40 to 0xFE become the raw two-byte
// sequence.
QByteArray gbk(int lead, int trail) {
    const char bytes[2] = {char(lead), char(trail)};
    return QByteArray(bytes, 2);
}

// Little-endian byte order to match the "UTF-32LE" given to the encoder: U+3400 gives the bytes 00
// 34 00 00.
QByteArray utf32(char32_t cp) {
    const char bytes[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), char((cp >> 16) & 0xFF), char(cp >> 24)};
    return QByteArray(bytes, 4);
}

// Reads little-endian code points four bytes at a time and ignores a tail shorter than four; empty
// input gives an empty string, which the sweeps take as "not in GBK".
QString fromUtf32(const QByteArray& bytes) {
    QString s;
    for (qsizetype i = 0; i + 3 < bytes.size(); i += 4) {
        // The top byte is widened to char32_t before the 24-bit shift, because shifting the
        // promoted int would overflow for bytes of 0x80 and up.
        const char32_t cp = uchar(bytes[i]) | uchar(bytes[i + 1]) << 8 | uchar(bytes[i + 2]) << 16 |
                            char32_t(uchar(bytes[i + 3])) << 24;
        s += QString::fromUcs4(&cp, 1);
    }
    return s;
}

// The character and its first UTF-16 unit in upper-case hex, as in "€ (U+20AC)"; a character
// beyond the BMP shows its high surrogate, and an empty string shows U+0.
QString describe(const QString& s) {
    return QStringLiteral("%1 (U+%2)")
        .arg(s, QString::number(s.isEmpty() ? 0 : s.at(0).unicode(), 16).toUpper());
}

} // namespace

class TestHzSpell : public QObject {
    Q_OBJECT

private slots:
    void readings_data();
    void readings();
    void asciiPassesOrIsDropped();
    void cachesFollowText();
    void everyGbkChineseCharacterHasASyllable();
    void gbkSymbolRowsAddNothing();
    void charactersOutsideGbkAddNothing();
};

// Each row gives a text, its expected spelling (readings joined by one blank) and its expected
// initials (first letters run together without blanks).
void TestHzSpell::readings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spell");
    QTest::addColumn<QString>("head");

    // Readings every shop relies on, including polyphonic characters read the way names use them.
    QTest::newRow("张") << u"张"_s << u"zhang"_s << u"z"_s;
    QTest::newRow("三") << u"三"_s << u"san"_s << u"s"_s;
    QTest::newRow("李") << u"李"_s << u"li"_s << u"l"_s;
    QTest::newRow("王") << u"王"_s << u"wang"_s << u"w"_s;
    QTest::newRow("会") << u"会"_s << u"hui"_s << u"h"_s;
    QTest::newRow("员") << u"员"_s << u"yuan"_s << u"y"_s;
    QTest::newRow("管") << u"管"_s << u"guan"_s << u"g"_s;
    QTest::newRow("统") << u"统"_s << u"tong"_s << u"t"_s;
    QTest::newRow("长") << u"长"_s << u"zhang"_s << u"z"_s;
    QTest::newRow("行") << u"行"_s << u"hang"_s << u"h"_s;
    QTest::newRow("重") << u"重"_s << u"zhong"_s << u"z"_s;
    QTest::newRow("乐") << u"乐"_s << u"le"_s << u"l"_s;
    QTest::newRow("了") << u"了"_s << u"le"_s << u"l"_s;
    QTest::newRow("的") << u"的"_s << u"de"_s << u"d"_s;

    // Joining: one blank between readings, none for what gives nothing.
    QTest::newRow("会员") << u"会员"_s << u"hui yuan"_s << u"hy"_s;
    QTest::newRow("ab") << u"ab"_s << u"a b"_s << u"ab"_s;
    QTest::newRow("张三") << u"张三"_s << u"zhang san"_s << u"zs"_s;
    // Each ASCII letter is its own item, so "VIP" gives "V I P" in the spelling but stays "VIP" in
    // the initials.
    QTest::newRow("VIP张三") << u"VIP张三"_s << u"V I P zhang san"_s << u"VIPzs"_s;
    QTest::newRow("blank between") << u"王 五"_s << u"wang wu"_s << u"ww"_s;
    QTest::newRow("leading and trailing blanks") << u"  王五  "_s << u"wang wu"_s << u"ww"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("only dropped characters") << u" ,_~"_s << QString() << QString();
    QTest::newRow("letters and digits keep case") << u"A座1号"_s << u"A zuo 1 hao"_s << u"Az1h"_s;
    // ASCII punctuation such as '.' passes through as an item of its own, while the full-width
    // symbols further down add nothing.
    QTest::newRow("mixed") << u"会员卡No.12"_s << u"hui yuan ka N o . 1 2"_s << u"hykNo.12"_s;

    // Traditional and compatibility forms that GBK holds.
    QTest::newRow("traditional 張") << u"張"_s << u"zhang"_s << u"z"_s;
    QTest::newRow("compatibility 郎") << u"\uF92C"_s << u"lang"_s << u"l"_s;
    // One character may read as two syllables with no blank between them, and its initial is still
    // one letter: "qianwa" gives "q".
    QTest::newRow("compound unit 瓩") << u"瓩"_s << u"qianwa"_s << u"q"_s;
    // ü is written as v, so 略 gives "lve" and 虐 gives "nve".
    QTest::newRow("ü as v") << u"女绿略虐"_s << u"nv lv lve nve"_s << u"nlln"_s;

    // Full-width forms: brackets, digits and letters fold to ASCII, other full-width symbols add nothing.
    QTest::newRow("Ａ１") << u"Ａ１"_s << u"A 1"_s << u"A1"_s;
    QTest::newRow("full-width brackets") << u"（ａ）［Ｚ］"_s << u"( a ) [ Z ]"_s << u"(a)[Z]"_s;
    QTest::newRow("full-width range ends") << u"０９ＡＺａｚ"_s << u"0 9 A Z a z"_s << u"09AZaz"_s;
    QTest::newRow("full-width symbols") << u"＋，＄＂｛～"_s << QString() << QString();
    QTest::newRow("、") << u"、"_s << QString() << QString();
    QTest::newRow("￥") << u"￥"_s << QString() << QString();

    // Numbered symbols give their number; the initial is its first digit.
    QTest::newRow("⑿") << u"⑿"_s << u"12"_s << u"1"_s;
    QTest::newRow("small roman ⅰ ⅹ") << u"ⅰⅹ"_s << u"1 10"_s << u"11"_s;
    QTest::newRow("full stop ⒈ ⒛") << u"⒈⒛"_s << u"1 20"_s << u"12"_s;
    QTest::newRow("parenthesised ⑴ ⒇") << u"⑴⒇"_s << u"1 20"_s << u"12"_s;
    QTest::newRow("circled ① ⑩") << u"①⑩"_s << u"1 10"_s << u"11"_s;
    QTest::newRow("ideographic ㈠ ㈩") << u"㈠㈩"_s << u"1 10"_s << u"11"_s;
    QTest::newRow("roman Ⅰ Ⅻ") << u"ⅠⅫ"_s << u"1 12"_s << u"11"_s;
    QTest::newRow("euro sign") << u"€"_s << QString() << QString();

    // Greek: capitals and small letters alike.
    QTest::newRow("αβ") << u"αβ"_s << u"a b"_s << u"ab"_s;
    // Some Greek letters spell with two letters, and only the first goes into the initials: "th"
    // gives "t".
    QTest::newRow("θ") << u"θ"_s << u"th"_s << u"t"_s;
    QTest::newRow("Θ") << u"Θ"_s << u"th"_s << u"t"_s;
    QTest::newRow("φχψω") << u"φχψω"_s << u"ph kh ps o"_s << u"pkpo"_s;
    QTest::newRow("ΗΩ") << u"ΗΩ"_s << u"e o"_s << u"eo"_s;

    // GBK has kana, Cyrillic and pinyin letters, but they have no reading.
    QTest::newRow("kana") << u"あア"_s << QString() << QString();
    QTest::newRow("Cyrillic") << u"Дд"_s << QString() << QString();
    QTest::newRow("pinyin letters") << u"éü"_s << QString() << QString();

    // Not in GBK at all.
    QTest::newRow("emoji") << u"张😀三"_s << u"zhang san"_s << u"zs"_s;
    QTest::newRow("CJK extension B") << u"\U00020000"_s << QString() << QString();
    QTest::newRow("CJK extension A") << u"\u3400"_s << QString() << QString();
    QTest::newRow("after GBK's last ideograph") << u"\u9FA6"_s << QString() << QString();
    QTest::newRow("Hangul") << u"가"_s << QString() << QString();
    QTest::newRow("accented Latin") << u"ñ"_s << QString() << QString();
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QString() << QString();
}

// The instance must give back its text unchanged and the same spelling and initials as the free
// functions.
void TestHzSpell::readings() {
    QFETCH(QString, text);
    QFETCH(QString, spell);
    QFETCH(QString, head);

    QCOMPARE(HzSpellOf(text), spell);
    QCOMPARE(PyHeadOf(text), head);

    THzSpell hz;
    hz.setHzText(text);
    QCOMPARE(hz.HzText(), text);
    QCOMPARE(hz.HzSpell(), spell);
    QCOMPARE(hz.PyHead(), head);
}

// All 128 ASCII code points, NUL included, in order; the expected initials are exactly the passing
// characters in that order.
void TestHzSpell::asciiPassesOrIsDropped() {
    QString all;
    for (char16_t c = 0; c < 0x80; ++c)
        all += QChar(c);
    // Blank, ' , / ; = \ _ ` { | } ~, DEL and the control characters are dropped.
    const QString passing = QStringLiteral("!\"#$%&()*+-.0123456789:<>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^"
                                           "abcdefghijklmnopqrstuvwxyz");
    QCOMPARE(PyHeadOf(all), passing);

    QString spaced;
    for (const QChar c : passing)
        spaced += (spaced.isEmpty() ? QString() : QStringLiteral(" ")) + c;
    QCOMPARE(HzSpellOf(all), spaced);
}

// A new instance holds empty text and gives empty results before setHzText is ever called.
void TestHzSpell::cachesFollowText() {
    THzSpell hz;
    QCOMPARE(hz.HzText(), QString());
    QCOMPARE(hz.PyHead(), QString());
    QCOMPARE(hz.HzSpell(), QString());

    hz.setHzText(u"张三"_s);
    QCOMPARE(hz.PyHead(), u"zs"_s);
    QCOMPARE(hz.HzSpell(), u"zhang san"_s);
    // Reading PyHead again after HzSpell must give the same value it gave before.
    QCOMPARE(hz.PyHead(), u"zs"_s);

    // Read in the other order, so that neither cache can survive the change through the other.
    hz.setHzText(u"李四"_s);
    QCOMPARE(hz.HzSpell(), u"li si"_s);
    QCOMPARE(hz.PyHead(), u"ls"_s);

    // Setting empty text must also empty both results, not leave the old ones.
    hz.setHzText(QString());
    QCOMPARE(hz.PyHead(), QString());
    QCOMPARE(hz.HzSpell(), QString());

    // The free functions leave an instance alone.
    hz.setHzText(u"王五"_s);
    // PyHeadOf on other text must not change the instance's text or initials.
    QCOMPARE(PyHeadOf(u"赵六"_s), u"zl"_s);
    QCOMPARE(hz.PyHead(), u"ww"_s);
    QCOMPARE(hz.HzText(), u"王五"_s);
}

// Every pair that glibc decodes in the Chinese areas must give one syllable of 1 to 6 lowercase
// letters, and initials equal to its first letter.
void TestHzSpell::everyGbkChineseCharacterHasASyllable() {
    Iconv decoder("UTF-32LE", "GBK");
    QVERIFY(decoder.isOpen());
    static const QRegularExpression syllable(QStringLiteral("^[a-z]{1,6}$"));

    int characters = 0;
    QStringList failures;
    // The loops cover the full grid of leads 81-FE and trails 40-FE; pairs glibc does not map
    // decode to empty and are skipped.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            // GBK/3 (leads 81-A0), GBK/4 (AA-FE, trails up to A0) and GB2312's two levels (B0-F7).
            const bool chineseArea = lead <= 0xA0 || (lead >= 0xAA && trail <= 0xA0) ||
                                     (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1);
            if (!chineseArea)
                continue;
            const QString ch = fromUtf32(decoder.convert(gbk(lead, trail)));
            if (ch.isEmpty())
                continue;
            ++characters;
            const QString spell = HzSpellOf(ch);
            const QString head = PyHeadOf(ch);
            // "zhang" must come with the initial "z"; a blank, a digit or an empty spelling fails
            // the pattern.
            if (!syllable.match(spell).hasMatch() || head != spell.left(1))
                failures << QStringLiteral("%1 GBK %2%3: '%4' '%5'")
                                .arg(describe(ch))
                                .arg(lead, 2, 16)
                                .arg(trail, 2, 16)
                                .arg(spell, head);
        }
    }
    // GB2312 has 6,763 of them and GBK/3 and GBK/4 another 14,160; glibc leaves FE50-FEA0 unassigned.
    QCOMPARE(characters, 20923);
    // Only the first 20 failures are printed, to keep the output short.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 20).join(QLatin1Char('\n'))));
}

void TestHzSpell::gbkSymbolRowsAddNothing() {
    // Leads A1-A9 outside the numbered-symbol, full-width and Greek rows hold punctuation, kana,
    // Cyrillic, pinyin letters, bopomofo and box drawing: all without a reading.
    Iconv decoder("UTF-32LE", "GBK");
    QVERIFY(decoder.isOpen());
    int symbols = 0;
    QStringList failures;
    // Leads A2, A3 and A6 are left out; they are the numbered-symbol, full-width and Greek rows,
    // which have readings in the table above.
    for (int lead : {0xA1, 0xA4, 0xA5, 0xA7, 0xA8, 0xA9}) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const QString ch = fromUtf32(decoder.convert(gbk(lead, trail)));
            if (ch.isEmpty())
                continue;
            ++symbols;
            if (!PyHeadOf(ch).isEmpty() || !HzSpellOf(ch).isEmpty())
                failures << describe(ch) + QStringLiteral(" gives '%1'").arg(HzSpellOf(ch));
        }
    }
    // The lower bound ensures that a decoder that maps nothing cannot pass the check with zero
    // symbols.
    QVERIFY(symbols > 500);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 20).join(QLatin1Char('\n'))));
}

void TestHzSpell::charactersOutsideGbkAddNothing() {
    Iconv encoder("GBK", "UTF-32LE");
    QVERIFY(encoder.isOpen());
    int outside = 0;
    QStringList failures;
    // Surrogates are skipped since the encoder cannot take them alone; a lone surrogate is covered
    // in the readings table. A non-empty encoding means GBK holds the character.
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || !encoder.convert(utf32(cp)).isEmpty())
            continue;
        ++outside;
        const QString ch = QString::fromUcs4(&cp, 1);
        if (!PyHeadOf(ch).isEmpty() || !HzSpellOf(ch).isEmpty())
            failures << describe(ch) + QStringLiteral(" gives '%1'").arg(HzSpellOf(ch));
    }
    // The lower bound ensures that an encoder that accepts everything cannot pass the check with
    // nothing tested.
    QVERIFY(outside > 30000);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 20).join(QLatin1Char('\n'))));
}

// No QApplication is created, since these tests use no widgets.
QTEST_APPLESS_MAIN(TestHzSpell)
#include "tst_hzspell.moc"

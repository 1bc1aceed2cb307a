#include "core/TextSearchIndex.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace core {

namespace {

// Only Latin letters fold, as with the engine's like: 张 stays 张.
void foldAsciiCase(QString& s) {
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
}

// Typed into a single-line field, the needle never holds one: it cannot match across rows.
constexpr QChar kEnd = QLatin1Char('\n');

} // namespace

void TextSearchIndex::load(const Source& source) {
    std::vector<std::pair<qlonglong, QString>> rows;
    qsizetype length = 0;
    source([&](qlonglong key, const QString& text) {
        rows.emplace_back(key, text);
        length += text.size() + 1;
    });
    // Matches are listed in table order, so the text is laid out in that order.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    text_.clear();
    text_.reserve(length);
    starts_.clear();
    starts_.reserve(qsizetype(rows.size()));
    keys_.clear();
    keys_.reserve(qsizetype(rows.size()));
    for (const auto& [key, text] : rows) {
        starts_ << text_.size();
        keys_ << key;
        text_ += text;
        text_ += kEnd;
    }
    foldAsciiCase(text_);
}

QVector<qlonglong> TextSearchIndex::matching(const QString& needle) const {
    if (needle.isEmpty())
        return keys_;
    QString folded = needle;
    foldAsciiCase(folded);
    if (folded.contains(kEnd))
        return {};
    QVector<qlonglong> found;
    const QStringView text(text_);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(folded, from);
        if (at < 0)
            break;
        // The row whose text holds the match; the search goes on after that row.
        const auto row = std::upper_bound(starts_.cbegin(), starts_.cend(), at) - starts_.cbegin() - 1;
        found << keys_.at(row);
        from = row + 1 < starts_.size() ? starts_.at(row + 1) : text_.size();
    }
    return found;
}

} // namespace core

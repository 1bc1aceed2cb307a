#pragma once

#include <QString>
#include <QVector>
#include <functional>

namespace core {

// A picker's search: a few columns of every row written one after the other (a member's card
// number, initials and name; a goods item's initials, name and code), held in memory while the
// picker is open. A substring match cannot use an index, so each key typed scans this compact
// text instead of reading and decrypting the whole table.
class TextSearchIndex {
public:
    // Calls its argument once per row with the row key and the row's search text.
    using Source = std::function<void(const std::function<void(qlonglong key, const QString& text)>&)>;
    void load(const Source& source);

    // Row keys of the rows whose text contains needle, ignoring the letter case of Latin letters
    // (as the engine's like does), in table order; every row for an empty needle.
    QVector<qlonglong> matching(const QString& needle) const;

    int size() const { return keys_.size(); }

private:
    QString text_;        // every row's folded text, each ended by a line break
    QVector<int> starts_; // where each row's text begins in text_
    QVector<qlonglong> keys_;
};

} // namespace core

#pragma once

#include <QString>
#include <QVector>

namespace core {
class Database;
}

namespace members {

// The picker's search: card number, initials and name written one after the other, for every
// member, held in memory while the picker is open. A substring match cannot use an index, so
// each key typed scans this compact text instead of reading and decrypting the whole table.
class MemberSearchIndex {
public:
    void load(core::Database& db);

    // Row keys of the members whose text contains needle, ignoring the letter case of Latin
    // letters (as the engine's like does), in table order; every member for an empty needle.
    QVector<qlonglong> matching(const QString& needle) const;

    int size() const { return keys_.size(); }

private:
    QString text_;        // every member's folded text, each ended by a line break
    QVector<int> starts_; // where each member's text begins in text_
    QVector<qlonglong> keys_;
};

} // namespace members

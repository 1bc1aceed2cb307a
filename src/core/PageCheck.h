#pragma once

#include <QString>
#include <atomic>
#include <functional>

namespace core {

// What reading an encrypted database file's pages found.
struct PageCheck {
    enum class Outcome {
        Sound,
        Damaged,
        // The first page does not check with these parameters, although the engine opened it:
        // the file is laid out otherwise (another cipher version or a raw key), or no HMAC-SHA1
        // is at hand; only the engine's own check can tell.
        OtherLayout,
        Stopped, // asked to stop before the end: nothing found so far
    };
    Outcome outcome = Outcome::Sound;
    QString problem; // when Damaged: the first page that failed and why
};

// Reads the database file at path page by page, without the engine, and checks each page's HMAC
// (HMAC-SHA1 over the encrypted page and its number, keyed from key by PBKDF2 as the engine
// does): damage anywhere in the file is found, free pages included, at the cost of hashing it
// once. A page that fails is read again a few times first, for a live file whose write-ahead
// log is being folded in while it is read. progress gets the bytes read and the file's size;
// stop, when given and set, ends the reading early.
PageCheck checkPages(const QString& path, const QString& key,
                     const std::function<void(qint64 done, qint64 total)>& progress = {},
                     const std::atomic<bool>* stop = nullptr);

} // namespace core

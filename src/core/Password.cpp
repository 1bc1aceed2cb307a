/*
 * Hashes and checks passwords with libsodium's crypto_pwhash string form, and slows down repeated
 * wrong tries. hashPassword and verifyPassword each call ensureSodium first. New hashes use
 * hashCost, which only setPasswordHashCostForTests changes; a check reads the cost from the stored
 * string itself. PasswordThrottle counts the run of failures that a screen raises with failed()
 * and clears with succeeded(), and both checkWhenDue and wrongPasswordText derive the wait from
 * that count.
 */
#include "core/Password.h"

#include <QTimer>
#include <algorithm>
#include <sodium.h>
#include <stdexcept>

namespace core {

namespace {
void ensureSodium() {
    // The function-local static runs sodium_init once per process and keeps its result, so after a
    // failed start every later call throws instead of retrying.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium 初始化失败");
}

PasswordHashCost hashCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
} // namespace

int PasswordThrottle::delayBeforeCheckMs() const {
    if (failures_ < kFreeTries)
        return 0;
    const int doublings = failures_ - kFreeTries;
    // Three failures give 1000 ms, four give 2000 and seven give 16000. From eight on, doublings
    // is 5 or more and the 30000 cap is returned directly, so large counts never reach the shift.
    return doublings >= 5 ? kLongestDelayMs : std::min(kLongestDelayMs, 1000 << doublings);
}

void PasswordThrottle::checkWhenDue(QObject* context, const std::function<void(bool waiting)>& waiting,
                                    const std::function<void()>& check) const {
    const int delay = delayBeforeCheckMs();
    if (delay == 0) {
        check();
        return;
    }
    waiting(true);
    // The timer is tied to context: if context is destroyed first, the lambda never runs and
    // neither waiting(false) nor check is called. The lambda holds copies of both functions
    // because the caller's references may no longer exist when it fires.
    QTimer::singleShot(delay, context, [waiting, check] {
        waiting(false);
        check();
    });
}

QString PasswordThrottle::wrongPasswordText(const QString& text) const {
    const int delay = delayBeforeCheckMs();
    if (delay == 0)
        return text;
    // The seconds come from the same delay, so after four failures the text shows 2.
    return text + QStringLiteral("\r\n已连续%1次输错密码，下一次输入的密码要等%2秒后才检查。")
                      .arg(failures_)
                      .arg(delay / 1000);
}

void setPasswordHashCostForTests(PasswordHashCost cost) {
    hashCost = cost;
}

QString hashPassword(const QString& password) {
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), hashCost.opsLimit,
                          hashCost.memLimit) != 0)
        throw std::runtime_error("密码加密失败：内存不足");
    // crypto_pwhash_str writes a NUL-terminated ASCII string into out, and fromLatin1 reads it up
    // to that terminator.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& password, const QString& storedHash) {
    ensureSodium();
    const QByteArray hash = storedHash.toLatin1();
    // An empty hash, or one as long as the whole buffer, cannot be a terminated string of this
    // form, so it is refused before libsodium reads it.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace core

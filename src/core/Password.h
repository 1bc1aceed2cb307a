#pragma once

#include <QString>
#include <cstddef>
#include <functional>

class QObject;

namespace core {

// Passwords are stored only as Argon2id hashes; these are the only two ways to touch them.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& storedHash);

// Slows down guessing at the login and lock screens: after the third wrong password in a row,
// each further try is checked only after a delay that doubles from 1 s up to 30 s. A right
// password starts the count again.
class PasswordThrottle {
public:
    static constexpr int kFreeTries = 3;
    static constexpr int kLongestDelayMs = 30000;

    // How long the next try waits before it is checked, in milliseconds.
    int delayBeforeCheckMs() const;
    void failed() { ++failures_; }
    void succeeded() { failures_ = 0; }
    // Runs check now, or once the delay of this try is over; waiting(true) before such a delay
    // (the screen takes no other try meanwhile) and waiting(false) after it. context ends the
    // wait with itself.
    void checkWhenDue(QObject* context, const std::function<void(bool waiting)>& waiting,
                      const std::function<void()>& check) const;
    // The wrong-password text of a screen, with the wait the next try has, if any.
    QString wrongPasswordText(const QString& text) const;

private:
    int failures_ = 0;
};

// The work a new hash costs. The program always uses libsodium's interactive cost; only the
// test programs lower it (they link a file that calls the setter before main), because tests
// create operators and log in all the time. No setting and no path of the program reaches it.
struct PasswordHashCost {
    unsigned long long opsLimit;
    std::size_t memLimit;
};
void setPasswordHashCostForTests(PasswordHashCost cost);

} // namespace core

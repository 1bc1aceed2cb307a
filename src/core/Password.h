#pragma once

#include <QString>

namespace core {

// Passwords are stored only as Argon2id hashes; these are the only two ways to touch them.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& storedHash);

} // namespace core

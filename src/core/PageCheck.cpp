#include "core/PageCheck.h"

#include <QByteArray>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QThread>
#include <QtEndian>

namespace core {

namespace {

// The layout the engine writes with its default settings, which the program keeps.
constexpr int kPageSize = 1024;
constexpr int kSaltSize = 16; // the first bytes of the file, not encrypted
constexpr int kIvSize = 16;
constexpr int kHmacSize = 20;
constexpr int kReserve = 48; // IV and HMAC at the end of each page, rounded up to the cipher's block
constexpr int kKeyIterations = 64000;
constexpr int kHmacKeyIterations = 2;
constexpr char kHmacSaltMask = 0x3a;
constexpr int kKeySize = 32;
// The page holding the lock bytes at 1 GiB is never written.
constexpr qint64 kLockBytePage = 0x40000000 / kPageSize + 1;
constexpr int kPagesPerRead = 1024;
constexpr int kRereads = 3;

QByteArray pbkdf2Sha1(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, password);
    QByteArray derived;
    for (quint32 block = 1; derived.size() < length; ++block) {
        char number[4];
        qToBigEndian(block, number);
        mac.reset();
        mac.addData(salt);
        mac.addData(number, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        derived += t;
    }
    return derived.left(length);
}

// Whether the page numbered pgno (from 1), its bytes at page, carries its own HMAC.
bool pageChecks(QMessageAuthenticationCode& mac, const char* page, qint64 pgno) {
    // The first page's salt is outside the encrypted part.
    const int offset = pgno == 1 ? kSaltSize : 0;
    const char* body = page + offset;
    const int covered = kPageSize - offset - kReserve + kIvSize; // the page and its IV
    char number[4];
    qToLittleEndian(quint32(pgno), number);
    mac.reset();
    mac.addData(body, covered);
    mac.addData(number, 4);
    return mac.result() == QByteArray::fromRawData(body + covered, kHmacSize);
}

} // namespace

PageCheck checkPages(const QString& path, const QString& key,
                     const std::function<void(qint64 done, qint64 total)>& progress) {
    const auto damaged = [](const QString& problem) {
        return PageCheck{PageCheck::Outcome::Damaged, problem};
    };
    // A key written as x'…' is the cipher key itself, not a passphrase to derive it from.
    if (key.startsWith(QLatin1String("x'"), Qt::CaseInsensitive))
        return {PageCheck::Outcome::OtherLayout, QString()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("无法读取文件：%1").arg(file.errorString()));
    const qint64 size = file.size();
    if (size < kPageSize || size % kPageSize != 0)
        return damaged(QStringLiteral("文件长度 %1 字节不是整页").arg(size));

    const QByteArray salt = file.read(kSaltSize);
    QByteArray hmacSalt = salt;
    for (char& c : hmacSalt)
        c = char(c ^ kHmacSaltMask);
    const QByteArray cipherKey = pbkdf2Sha1(key.toUtf8(), salt, kKeyIterations, kKeySize);
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1,
                                   pbkdf2Sha1(cipherKey, hmacSalt, kHmacKeyIterations, kKeySize));

    QByteArray chunk;
    for (qint64 first = 1; (first - 1) * kPageSize < size; first += kPagesPerRead) {
        if (!file.seek((first - 1) * kPageSize))
            return damaged(file.errorString());
        chunk = file.read(qint64(kPagesPerRead) * kPageSize);
        const qint64 pages = chunk.size() / kPageSize;
        for (qint64 i = 0; i < pages; ++i) {
            const qint64 pgno = first + i;
            if (pgno == kLockBytePage || pageChecks(mac, chunk.constData() + i * kPageSize, pgno))
                continue;
            if (pgno == 1)
                return {PageCheck::Outcome::OtherLayout, QString()};
            // The page may have been read while the engine wrote it: it must fail every time.
            bool sound = false;
            for (int attempt = 0; attempt < kRereads && !sound; ++attempt) {
                QThread::msleep(20);
                file.seek((pgno - 1) * kPageSize);
                const QByteArray again = file.read(kPageSize);
                sound = again.size() == kPageSize && pageChecks(mac, again.constData(), pgno);
            }
            if (!sound)
                return damaged(QStringLiteral("第 %1 页的校验码不符").arg(pgno));
        }
        if (progress)
            progress(std::min(size, (first - 1 + pages) * kPageSize), size);
        if (pages < kPagesPerRead)
            break;
    }
    return {};
}

} // namespace core

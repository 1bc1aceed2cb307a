#include "core/PageCheck.h"

#include <QByteArray>
#include <QFile>
#include <QThread>
#include <QtEndian>
#include <cstring>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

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

QByteArray pbkdf2Sha1(const QByteArray& password, const QByteArray& salt, int iterations) {
    QByteArray derived(kKeySize, Qt::Uninitialized);
    PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                           iterations, kKeySize, reinterpret_cast<unsigned char*>(derived.data()));
    return derived;
}

// HMAC-SHA1 under one key for every page, the key's pads worked out once.
class PageMac {
public:
    explicit PageMac(const QByteArray& key)
        : mac_(EVP_MAC_fetch(nullptr, "HMAC", nullptr))
        , ctx_(mac_ ? EVP_MAC_CTX_new(mac_) : nullptr) {
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                                     OSSL_PARAM_construct_end()};
        ready_ = ctx_ && EVP_MAC_init(ctx_, reinterpret_cast<const unsigned char*>(key.constData()),
                                      size_t(key.size()), params);
    }
    ~PageMac() {
        EVP_MAC_CTX_free(ctx_);
        EVP_MAC_free(mac_);
    }
    PageMac(const PageMac&) = delete;
    PageMac& operator=(const PageMac&) = delete;
    // False when this system's cryptography library offers no HMAC-SHA1.
    bool ready() const { return ready_; }

    // Whether the page numbered pgno (from 1), its bytes at page, carries its own HMAC.
    bool checks(const char* page, qint64 pgno) {
        // The first page's salt is outside the encrypted part.
        const int offset = pgno == 1 ? kSaltSize : 0;
        const auto* body = reinterpret_cast<const unsigned char*>(page + offset);
        const size_t covered = size_t(kPageSize - offset - kReserve + kIvSize); // the page and its IV
        unsigned char number[4];
        qToLittleEndian(quint32(pgno), number);
        unsigned char mac[EVP_MAX_MD_SIZE];
        size_t length = 0;
        // A key of null keeps the one given first.
        if (!EVP_MAC_init(ctx_, nullptr, 0, nullptr) || !EVP_MAC_update(ctx_, body, covered) ||
            !EVP_MAC_update(ctx_, number, 4) || !EVP_MAC_final(ctx_, mac, &length, sizeof mac))
            return false;
        return length == kHmacSize && std::memcmp(mac, body + covered, kHmacSize) == 0;
    }

private:
    EVP_MAC* mac_;
    EVP_MAC_CTX* ctx_;
    bool ready_ = false;
};

} // namespace

PageCheck checkPages(const QString& path, const QString& key,
                     const std::function<void(qint64 done, qint64 total)>& progress,
                     const std::atomic<bool>* stop) {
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
    const QByteArray cipherKey = pbkdf2Sha1(key.toUtf8(), salt, kKeyIterations);
    PageMac mac(pbkdf2Sha1(cipherKey, hmacSalt, kHmacKeyIterations));
    if (!mac.ready())
        return {PageCheck::Outcome::OtherLayout, QString()};

    QByteArray chunk;
    for (qint64 first = 1; (first - 1) * kPageSize < size; first += kPagesPerRead) {
        if (stop && *stop)
            return {PageCheck::Outcome::Stopped, QString()};
        if (!file.seek((first - 1) * kPageSize))
            return damaged(file.errorString());
        chunk = file.read(qint64(kPagesPerRead) * kPageSize);
        const qint64 pages = chunk.size() / kPageSize;
        for (qint64 i = 0; i < pages; ++i) {
            const qint64 pgno = first + i;
            if (pgno == kLockBytePage || mac.checks(chunk.constData() + i * kPageSize, pgno))
                continue;
            if (pgno == 1)
                return {PageCheck::Outcome::OtherLayout, QString()};
            // The page may have been read while the engine wrote it: it must fail every time.
            bool sound = false;
            for (int attempt = 0; attempt < kRereads && !sound; ++attempt) {
                QThread::msleep(20);
                file.seek((pgno - 1) * kPageSize);
                const QByteArray again = file.read(kPageSize);
                sound = again.size() == kPageSize && mac.checks(again.constData(), pgno);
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

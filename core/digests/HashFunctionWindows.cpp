/*
 * Computes MD5, SHA-1 and SHA-256 digests through Windows CNG. The constructor opens a provider,
 * reads the digest length and creates the hash; a refusal throws nothing but leaves the length at
 * 0, which problem() turns into a message. Callers therefore ask problem() first, then feed
 * update() and end with final().
 */
#include "HashFunction.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>

namespace sumvera {

namespace {

const wchar_t *algorithmId(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Sha256:
        return BCRYPT_SHA256_ALGORITHM;
    case Algorithm::Sha1:
        return BCRYPT_SHA1_ALGORITHM;
    case Algorithm::Md5:
        return BCRYPT_MD5_ALGORITHM;
    }
    return nullptr;
}

bool succeeded(NTSTATUS status)
{
    return status >= 0;
}

} // namespace

struct HashFunction::State
{
    BCRYPT_ALG_HANDLE provider = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    DWORD length = 0;

    // CNG wants a hash destroyed before its provider is closed. Either handle is null if the
    // constructor stopped early.
    ~State()
    {
        if (hash)
            BCryptDestroyHash(hash);
        if (provider)
            BCryptCloseAlgorithmProvider(provider, 0);
    }
};

HashFunction::HashFunction(Algorithm algorithm)
    : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    const wchar_t *id = algorithmId(algorithm);
    // The chain below stops at the first failure. The length is then reset, since creating the
    // hash can fail after 32, say, was read for SHA-256, and problem() would report nothing.
    ULONG got = 0;
    // A system in FIPS mode may refuse MD5.
    if (!id || !succeeded(BCryptOpenAlgorithmProvider(&s.provider, id, nullptr, 0))
        || !succeeded(BCryptGetProperty(s.provider, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&s.length),
                                        sizeof s.length, &got, 0))
        || !succeeded(BCryptCreateHash(s.provider, &s.hash, nullptr, 0, nullptr, 0, 0)))
        s.length = 0;
}

HashFunction::~HashFunction() = default;

QString HashFunction::problem() const
{
    return m_state->length > 0 ? QString() : QStringLiteral("алгоритм недоступен в библиотеке %1").arg(libraryName());
}

bool HashFunction::update(const char *data, qint64 size)
{
    // BCryptHashData takes at most a ULONG at a time.
    while (size > 0) {
        // 2.5 GiB goes in as parts of 1, 1 and 0.5 GiB.
        const ULONG part = static_cast<ULONG>(std::min<qint64>(size, 1 << 30));
        auto *bytes = reinterpret_cast<PUCHAR>(const_cast<char *>(data)); // only read
        if (!succeeded(BCryptHashData(m_state->hash, bytes, part, 0)))
            return false;
        data += part;
        size -= part;
    }
    return true;
}

// The buffer must be exactly the digest's length. Finishing uses up the hash, so another digest
// needs a new object.
QByteArray HashFunction::final()
{
    QByteArray digest(static_cast<qsizetype>(m_state->length), Qt::Uninitialized);
    if (!succeeded(BCryptFinishHash(m_state->hash, reinterpret_cast<PUCHAR>(digest.data()), m_state->length, 0)))
        return QByteArray();
    return digest;
}

QString HashFunction::libraryName()
{
    return QStringLiteral("Windows CNG");
}

} // namespace sumvera

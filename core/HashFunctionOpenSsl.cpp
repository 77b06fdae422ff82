/*
 * Computes one digest piece by piece through OpenSSL's EVP interface. The constructor prepares a
 * context for the chosen algorithm and isValid() tells whether that worked; update() and final()
 * rely on it. Data goes through update() in order, then final() ends the digest.
 */
#include "HashFunction.h"

#include <openssl/evp.h>

#include <array>

namespace sumvera {

namespace {

const EVP_MD *evpDigest(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Sha256:
        return EVP_sha256();
    case Algorithm::Sha1:
        return EVP_sha1();
    case Algorithm::Md5:
        return EVP_md5();
    }
    return nullptr;
}

struct CtxDeleter
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

} // namespace

struct HashFunction::State
{
    std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx{EVP_MD_CTX_new()};
    bool valid = false;
};

HashFunction::HashFunction(Algorithm algorithm)
    : m_state(std::make_unique<State>())
{
    // OpenSSL builds may leave an algorithm out (MD5 in FIPS mode).
    const EVP_MD *md = evpDigest(algorithm);
    // Checked left to right, so a null context or algorithm is never passed to OpenSSL, whose
    // success value is 1.
    m_state->valid = m_state->ctx && md && EVP_DigestInit_ex(m_state->ctx.get(), md, nullptr) == 1;
}

HashFunction::~HashFunction() = default;

bool HashFunction::isValid() const
{
    return m_state->valid;
}

bool HashFunction::update(const char *data, qint64 size)
{
    return EVP_DigestUpdate(m_state->ctx.get(), data, static_cast<size_t>(size)) == 1;
}

QByteArray HashFunction::final()
{
    // Large enough for every EVP digest; length then says how much was written, 32 bytes for
    // SHA-256.
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_state->ctx.get(), md.data(), &length) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(md.data()), static_cast<qsizetype>(length));
}

QString HashFunction::libraryName()
{
    return QStringLiteral("OpenSSL");
}

} // namespace sumvera

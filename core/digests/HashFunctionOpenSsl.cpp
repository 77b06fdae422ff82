#include "HashFunction.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <dlfcn.h>

#include <array>
#include <memory>
#include <mutex>

namespace sumvera {

namespace {

#define SUMVERA_STRING(x) #x
#define SUMVERA_VALUE_STRING(x) SUMVERA_STRING(x)

// The libcrypto of the headers built against, by the name its ABI has.
#if OPENSSL_VERSION_MAJOR >= 3 && defined(__APPLE__)
constexpr char kLibrary[] = "libcrypto." SUMVERA_VALUE_STRING(OPENSSL_SHLIB_VERSION) ".dylib";
#elif OPENSSL_VERSION_MAJOR >= 3
constexpr char kLibrary[] = "libcrypto.so." SUMVERA_VALUE_STRING(OPENSSL_SHLIB_VERSION);
#elif defined(__APPLE__)
constexpr char kLibrary[] = "libcrypto.1.1.dylib";
#else
constexpr char kLibrary[] = "libcrypto.so.1.1";
#endif

// libcrypto is loaded at the first digest, not with the program: loading it
// at start was about a twentieth of the CPU time the window takes to appear,
// and a start that computes nothing never needs it. Once loaded it stays; a
// load that failed is tried again at the next digest, as its cause (no
// descriptor to spare, say) may have passed.
struct Library
{
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_sha1) sha1 = nullptr;
    decltype(&EVP_md5) md5 = nullptr;
    decltype(&EVP_MD_CTX_new) ctxNew = nullptr;
    decltype(&EVP_MD_CTX_free) ctxFree = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) finish = nullptr;

    // Loads it; on failure returns why, as the end of an error message.
    QString load()
    {
        void *handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return QStringLiteral("библиотека OpenSSL не загружается (%1)").arg(QString::fromLocal8Bit(::dlerror()));
        QString missing;
        const auto find = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
            if (!function && missing.isEmpty())
                missing = QString::fromLatin1(name);
        };
        find(sha256, "EVP_sha256");
        find(sha1, "EVP_sha1");
        find(md5, "EVP_md5");
        find(ctxNew, "EVP_MD_CTX_new");
        find(ctxFree, "EVP_MD_CTX_free");
        find(init, "EVP_DigestInit_ex");
        find(update, "EVP_DigestUpdate");
        find(finish, "EVP_DigestFinal_ex");
        if (missing.isEmpty())
            return QString();
        ::dlclose(handle);
        return QStringLiteral("в библиотеке OpenSSL (%1) нет функции %2").arg(QString::fromLatin1(kLibrary), missing);
    }
};

// The loaded library, or null with why not.
const Library *library(QString *problem)
{
    static std::mutex mutex;
    static std::unique_ptr<const Library> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!loaded) {
        auto candidate = std::make_unique<Library>();
        *problem = candidate->load();
        if (!problem->isEmpty())
            return nullptr;
        loaded = std::move(candidate);
    }
    return loaded.get();
}

const EVP_MD *evpDigest(const Library &lib, Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Sha256:
        return lib.sha256();
    case Algorithm::Sha1:
        return lib.sha1();
    case Algorithm::Md5:
        return lib.md5();
    }
    return nullptr;
}

} // namespace

struct HashFunction::State
{
    QString problem;
    const Library *lib = library(&problem);
    EVP_MD_CTX *ctx = nullptr;

    ~State()
    {
        if (ctx)
            lib->ctxFree(ctx);
    }
};

HashFunction::HashFunction(Algorithm algorithm)
    : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    if (!s.lib)
        return;
    s.ctx = s.lib->ctxNew();
    // OpenSSL builds may leave an algorithm out (MD5 in FIPS mode).
    const EVP_MD *md = evpDigest(*s.lib, algorithm);
    if (!s.ctx || !md || s.lib->init(s.ctx, md, nullptr) != 1)
        s.problem = QStringLiteral("алгоритм недоступен в библиотеке %1").arg(libraryName());
}

HashFunction::~HashFunction() = default;

QString HashFunction::problem() const
{
    return m_state->problem;
}

bool HashFunction::update(const char *data, qint64 size)
{
    return m_state->lib->update(m_state->ctx, data, static_cast<size_t>(size)) == 1;
}

QByteArray HashFunction::final()
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int length = 0;
    if (m_state->lib->finish(m_state->ctx, md.data(), &length) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(md.data()), static_cast<qsizetype>(length));
}

QString HashFunction::libraryName()
{
    return QStringLiteral("OpenSSL");
}

} // namespace sumvera

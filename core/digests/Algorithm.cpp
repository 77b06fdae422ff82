#include "Algorithm.h"

#include "TextRules.h"

namespace sumvera {

QString algorithmName(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Sha256:
        return QStringLiteral("SHA256");
    case Algorithm::Sha1:
        return QStringLiteral("SHA1");
    case Algorithm::Md5:
        return QStringLiteral("MD5");
    }
    return {};
}

qsizetype digestTextLength(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Sha256:
        return 64;
    case Algorithm::Sha1:
        return 40;
    case Algorithm::Md5:
        return 32;
    }
    return 0;
}

std::optional<Algorithm> algorithmFromName(const QString &name)
{
    // Folding a-z only keeps this from matching names that merely look alike
    // under Unicode case rules (e.g. a dotless i).
    const QString key = upperAscii(name);
    for (const Algorithm algorithm : kAlgorithms) {
        if (!key.isEmpty() && key == algorithmName(algorithm))
            return algorithm;
    }
    return std::nullopt;
}

} // namespace sumvera

#pragma once

#include <QString>

#include <array>
#include <optional>

namespace sumvera {

enum class Algorithm { Sha256, Sha1, Md5 };

// The algorithm table, in the order the selector lists it.
inline constexpr std::array<Algorithm, 3> kAlgorithms = {Algorithm::Sha256, Algorithm::Sha1, Algorithm::Md5};

// The entry text as listed in the selector and stored in checksum files.
QString algorithmName(Algorithm algorithm);

// How many characters the algorithm's digest text has: 64, 40 or 32.
qsizetype digestTextLength(Algorithm algorithm);

// Case-insensitive match against the table; the first matching entry wins and
// an empty name matches nothing.
std::optional<Algorithm> algorithmFromName(const QString &name);

} // namespace sumvera

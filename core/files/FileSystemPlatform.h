#pragma once

// What the platform's file code (FileSystemPosix.cpp, FileSystemWindows.cpp,
// FileSystemPortable.cpp) and the code common to all platforms share; not
// part of the core's interface. The loops here take the platform's own calls
// as arguments, so that each platform file keeps only its calls.

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>

namespace sumvera {

// Whether a part of path that shows U+FFFD stands for a name that is not
// UTF-8, so that the text would name another file, or none (always false
// where file names are UTF-16).
bool hasLookalikeName(const QString &path);

[[noreturn]] void refuseNonRegular(const QString &path, bool isFolder);

// An existing file rewritten in place is kept in memory to put it back if
// the rewrite fails; anything larger is no checksum file worth that risk.
inline constexpr qint64 kMaxInPlaceBytes = (1 << 20) + 64;

// The name of a new file beside target, for a save's new content:
// ".NAME.XXXXXX", or ".sumvera.XXXXXX" where that would be longer than
// maxLength. The six X are drawn from letters (a null-terminated list: only
// one letter case where the file system does not tell them apart). Name is
// the platform's string of a name (QByteArray, std::wstring).
template<typename Name>
Name temporaryName(const Name &target, qsizetype maxLength, const typename Name::value_type *letters)
{
    using Char = typename Name::value_type;
    int letterCount = 0;
    while (letters[letterCount])
        ++letterCount;
    Name suffix;
    for (int i = 0; i < 6; ++i)
        suffix += letters[QRandomGenerator::global()->bounded(letterCount)];
    const Name candidate = Char('.') + target + Char('.') + suffix;
    if (qsizetype(candidate.size()) <= maxLength)
        return candidate;
    Name fallback;
    for (const char *c = ".sumvera."; *c; ++c)
        fallback += Char(*c);
    return fallback + suffix;
}

// Writes all of data through the platform's write call, a part at a time:
// write(from, count, doneSoFar, error) writes up to count bytes (doneSoFar
// of data written already) and returns how many, or -1 with the error set.
// A write of nothing is the error nothingWritten. Returns 0 or the error.
template<typename Write>
long writeAll(const QByteArray &data, long nothingWritten, Write write)
{
    for (qsizetype written = 0; written < data.size();) {
        long error = 0;
        const qint64 n = write(data.constData() + written, qint64(data.size() - written), qint64(written), error);
        if (n < 0)
            return error;
        if (n == 0)
            return nothingWritten;
        written += qsizetype(n);
    }
    return 0;
}

// Reads a file from its start into data, up to limit bytes, through the
// platform's read call: read(into, count, offset, error) reads up to count
// bytes at offset from the start and returns how many (0 at the end), or -1
// with the error set. Returns 0 or the error.
template<typename Read>
long readFromStart(qint64 limit, QByteArray &data, Read read)
{
    data.resize(qsizetype(limit));
    qsizetype got = 0;
    while (got < data.size()) {
        long error = 0;
        const qint64 n = read(data.data() + got, qint64(data.size() - got), qint64(got), error);
        if (n < 0) {
            data.truncate(got);
            return error;
        }
        if (n == 0)
            break;
        got += qsizetype(n);
    }
    data.truncate(got);
    return 0;
}

} // namespace sumvera

#pragma once

#include "Task.h"
#include "Algorithm.h"

#include <QByteArray>
#include <QString>

namespace sumvera {

// Size of one read. Large enough that system calls and thread hand-overs cost
// next to nothing against the hash itself, small enough to stay in cache.
inline constexpr qint64 kDigestBlockSize = 1 << 20;

// How the file is read: with a second thread reading the next block while
// this one hashes (measurably faster on files in the page cache; see
// docs/benchmarks.md), or on the calling thread alone.
enum class ReadAhead { On, Off };

// Digest of the whole content of the file named by path, read in fixed blocks
// (never whole) until a read returns nothing. Throws FileError when the file
// cannot be opened or read or was changed while it was read, and Cancelled
// when progress->cancel is set.
QByteArray fileDigest(const QString &path, Algorithm algorithm, TaskProgress *progress = nullptr,
                      ReadAhead readAhead = ReadAhead::On);

// Lowercase hexadecimal, two digits a byte, nothing between.
QString digestText(const QByteArray &digest);

} // namespace sumvera

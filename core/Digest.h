#pragma once

#include "Workspace.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace sumvera {

// Shared between the hashing thread and whoever watches it.
struct DigestProgress
{
    std::atomic<qint64> total{-1}; // file size, known once the file is open
    std::atomic<qint64> done{0};   // bytes hashed so far
    std::atomic<bool> cancel{false};
    // Called on the hashing thread after each block.
    std::function<void(qint64 done)> onBlock;
};

// Size of one read. Large enough that system calls and thread hand-overs cost
// next to nothing against the hash itself, small enough to stay in cache.
inline constexpr qint64 kDigestBlockSize = 1 << 20;

// Digest of the whole content of the file named by path, read in fixed blocks
// (never whole). Throws FileError when the file cannot be opened or read or
// gets shorter while it is read, and Cancelled when progress->cancel is set.
QByteArray fileDigest(const QString &path, Algorithm algorithm, DigestProgress *progress = nullptr);

// Lowercase hexadecimal, two digits a byte, nothing between.
QString digestText(const QByteArray &digest);

} // namespace sumvera

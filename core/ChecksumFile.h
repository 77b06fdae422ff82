#pragma once

#include "Task.h"

#include <QByteArray>
#include <QString>

namespace sumvera {

// A checksum file holds one line "ALGORITHM:hash" and a CR LF, in UTF-8 with
// no byte-order mark. It lies beside its data file, named after it with
// ".checksum" appended.

inline constexpr qsizetype kMaxFileNameLength = 259;
// A first line longer than this is no checksum line; reading it whole could
// exhaust memory on a large file that merely has a ".checksum" name.
inline constexpr qsizetype kMaxChecksumLineBytes = 1 << 20;

QString checksumFileName(const QString &dataPath);

struct ChecksumLine
{
    QString name; // before the first colon; empty when there is none
    QString hash; // after the first colon, or the whole line; not trimmed
};

// Splits a line at its first colon.
ChecksumLine splitChecksumLine(const QString &line);

// Decodes the first line of a checksum file's content: the bytes before the
// first LF (or all of them), carriage returns dropped, as UTF-8; every byte
// that is not UTF-8 becomes U+FFFD, an unfinished sequence at the end too.
QString firstLine(const QByteArray &content);

// Reads and splits the first line of a regular file; pipes and devices are
// refused. Throws FileError, or Cancelled when progress->cancel is set.
ChecksumLine readChecksumFile(const QString &fileName, TaskProgress *progress = nullptr);

// Replaces the file with the one line and CR LF. Either the whole new content
// reaches the disk or the old file stays as it was. Throws FileError, or
// Cancelled when progress->cancel is set before the old file is replaced.
void writeChecksumFile(const QString &fileName, const QString &line, TaskProgress *progress = nullptr);

} // namespace sumvera

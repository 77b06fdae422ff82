#pragma once

#include "Task.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sumvera {

// A checksum file holds one line "ALGORITHM:hash" and a CR LF, in UTF-8 with
// no byte-order mark. It lies beside its data file, named after it with
// ".checksum" appended.

inline constexpr qsizetype kMaxFileNameLength = 259;
// A first line longer than this is no checksum line; reading it whole could
// exhaust memory on a large file that merely has a ".checksum" name.
inline constexpr qsizetype kMaxChecksumLineBytes = 1 << 20;
// How much of a checksum file one read takes.
inline constexpr qint64 kChecksumReadChunk = qint64(64) * 1024;

QString checksumFileName(const QString &dataPath);

struct ChecksumLine
{
    QString name; // before the first colon; empty when there is none
    QString hash; // after the first colon, or the whole line; not trimmed
};

// Splits a line at its first colon.
ChecksumLine splitChecksumLine(const QString &line);

// The first line of a checksum file, from its bytes in pieces of any size:
// the characters before the first LF (or all of them), carriage returns
// dropped. The bytes are UTF-8, or UTF-16 where the file begins with its
// byte-order mark (FF FE or FE FF: Notepad's «Юникод»); either way a
// byte-order mark stays a character. Every byte that is not UTF-8 becomes
// U+FFFD, an unfinished sequence at the end too, and so does U+0000, which no
// field shows and every C call ends a text at.
class FirstLine
{
public:
    // Takes the next piece; false once the line is complete or too long.
    bool add(QByteArrayView piece);
    // Whether the line's own bytes (no CR, no LF) are over the limit.
    bool tooLong() const { return m_bytes.size() > kMaxChecksumLineBytes; }
    QString text() const;

private:
    enum class Encoding { Undecided, Utf8, Utf16Le, Utf16Be };
    bool addUtf8(QByteArrayView piece);
    bool addUtf16(QByteArrayView piece);

    Encoding m_encoding = Encoding::Undecided;
    QByteArray m_bytes;   // the line's bytes so far, line breaks left out
    QByteArray m_pending; // the file's first byte, or half a UTF-16 unit
    bool m_complete = false;
};

// Reads and splits the first line of a regular file, chunkBytes at a time;
// pipes and devices are refused. Throws FileError, or Cancelled when
// progress->cancel is requested.
ChecksumLine readChecksumFile(const QString &fileName, TaskProgress *progress = nullptr,
                              qint64 chunkBytes = kChecksumReadChunk);

// Replaces the file with the one line and CR LF. Either the whole new content
// reaches the disk or the old file stays as it was (but see replaceFile() for
// the rewrite in place). A line that would not read back as itself (too
// long, or holding a line break) is refused before anything is written.
// Throws FileError, or Cancelled when the cancel came before the old file was
// touched.
void writeChecksumFile(const QString &fileName, const QString &line, TaskProgress *progress = nullptr);

} // namespace sumvera

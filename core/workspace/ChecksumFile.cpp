#include "ChecksumFile.h"

#include "Errors.h"
#include "FileSystem.h"
#include "Russian.h"

#include <QStringDecoder>

#include <algorithm>
#include <memory>

namespace sumvera {

namespace {

void checkNameLength(const QString &action, const QString &fileName)
{
    if (fileName.size() > kMaxFileNameLength)
        throwFileError(action, fileName,
                       QStringLiteral("путь к файлу длиннее %1 знаков").arg(kMaxFileNameLength));
}

} // namespace

QString checksumFileName(const QString &dataPath)
{
    return dataPath + QStringLiteral(".checksum");
}

ChecksumLine splitChecksumLine(const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {QString(), line};
    return {line.left(colon), line.mid(colon + 1)};
}

bool FirstLine::add(QByteArrayView piece)
{
    if (m_complete || tooLong())
        return false;
    if (m_encoding == Encoding::Undecided) {
        // The first two bytes say whether the file is UTF-16.
        if (m_pending.size() + piece.size() < 2) {
            m_pending.append(piece);
            return true;
        }
        const QByteArray start = m_pending + piece.toByteArray();
        m_pending.clear();
        if (start.startsWith("\xff\xfe"))
            m_encoding = Encoding::Utf16Le;
        else if (start.startsWith("\xfe\xff"))
            m_encoding = Encoding::Utf16Be;
        else
            m_encoding = Encoding::Utf8;
        return m_encoding == Encoding::Utf8 ? addUtf8(start) : addUtf16(start);
    }
    return m_encoding == Encoding::Utf8 ? addUtf8(piece) : addUtf16(piece);
}

bool FirstLine::addUtf8(QByteArrayView piece)
{
    const qsizetype lf = piece.indexOf('\n');
    const QByteArrayView kept = lf < 0 ? piece : piece.first(lf);
    // Only as much as the limit needs to be seen crossed.
    const QByteArrayView taken = kept.first(std::min(kept.size(), kMaxChecksumLineBytes + 1 - m_bytes.size()));
    for (qsizetype from = 0; from < taken.size();) {
        const qsizetype cr = taken.indexOf('\r', from);
        const qsizetype end = cr < 0 ? taken.size() : cr;
        m_bytes.append(taken.sliced(from, end - from));
        from = end + 1;
    }
    m_complete = lf >= 0;
    return !m_complete && !tooLong();
}

bool FirstLine::addUtf16(QByteArrayView piece)
{
    const bool littleEndian = m_encoding == Encoding::Utf16Le;
    // One unit of the line: false once it is the line feed.
    const auto take = [&](char first, char second) {
        const auto low = uchar(littleEndian ? first : second), high = uchar(littleEndian ? second : first);
        const char16_t unit = char16_t(high << 8 | low);
        m_complete = unit == u'\n';
        if (!m_complete && unit != u'\r')
            m_bytes.append(first).append(second);
        return !m_complete;
    };
    qsizetype i = 0;
    if (!m_pending.isEmpty() && !piece.isEmpty()) { // a unit split between two pieces
        const char first = m_pending.at(0);
        m_pending.clear();
        i = 1;
        if (!take(first, piece[0]))
            return false;
    }
    for (; i + 1 < piece.size() && !tooLong(); i += 2) {
        if (!take(piece[i], piece[i + 1]))
            return false;
    }
    if (i + 1 == piece.size() && !tooLong())
        m_pending = QByteArray(1, piece[i]);
    return !tooLong();
}

QString FirstLine::text() const
{
    if (m_encoding == Encoding::Undecided) { // a file of one byte, or none
        FirstLine whole;
        whole.m_encoding = Encoding::Utf8;
        whole.addUtf8(m_pending);
        return whole.text();
    }
    // A byte-order mark is kept as a character (fromUtf8 would drop it): it is
    // not part of the format, and the name part holding it matches nothing.
    // Stateless: an unfinished sequence at the end is decoded too, not kept
    // back for input that never comes.
    const QStringConverter::Encoding encoding = m_encoding == Encoding::Utf8      ? QStringConverter::Utf8
                                              : m_encoding == Encoding::Utf16Le ? QStringConverter::Utf16LE
                                                                                : QStringConverter::Utf16BE;
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    // Half a unit left at the end of the file is no character either.
    QString line = decoder.decode(m_complete ? m_bytes : m_bytes + m_pending);
    line.replace(QChar(0), QChar::ReplacementCharacter);
    return line;
}

ChecksumLine readChecksumFile(const QString &fileName, TaskProgress *progress, qint64 chunkBytes)
{
    checkNameLength(action::kOpen, fileName);
    TaskProgress unwatched;
    TaskProgress &watch = progress ? *progress : unwatched;
    FileSource file(fileName, &watch.cancel);
    watch.total.store(file.size());
    FirstLine line;
    const std::unique_ptr<char[]> chunk(new char[static_cast<size_t>(chunkBytes)]);
    qint64 done = 0;
    while (const qint64 n = file.read(chunk.get(), chunkBytes)) {
        const bool more = line.add(QByteArrayView(chunk.get(), n));
        if (line.tooLong())
            throwFileError(action::kRead, fileName,
                           QStringLiteral("первая строка длиннее %1: это не файл с hash-суммой")
                               .arg(byteCount(kMaxChecksumLineBytes)));
        done += n;
        watch.advance(done);
        if (!more)
            break;
    }
    return splitChecksumLine(line.text());
}

void writeChecksumFile(const QString &fileName, const QString &line, TaskProgress *progress)
{
    checkNameLength(action::kSave, fileName);
    // The program never writes a checksum file it could not read back.
    const QByteArray content = line.toUtf8() + "\r\n";
    if (content.size() - 2 > kMaxChecksumLineBytes)
        throwFileError(action::kSave, fileName,
                       QStringLiteral("строка длиннее %1: такой файл с hash-суммой нельзя будет прочитать")
                           .arg(byteCount(kMaxChecksumLineBytes)));
    FirstLine back;
    back.add(content);
    if (back.text() != line)
        throwFileError(action::kSave, fileName,
                       QStringLiteral("в hash-сумме есть перевод строки, нулевой знак (U+0000) или знаки, которых "
                                      "нет в Юникоде: из файла она прочиталась бы иначе"));
    try {
        replaceFile(fileName, content, progress ? &progress->cancel : nullptr);
    } catch (const DamagedFileError &e) {
        FirstLine old;
        old.add(e.oldContent());
        throw FileError(e.message() + QStringLiteral(". Прежняя строка файла, чтобы вернуть её вручную: «%1»").arg(old.text()));
    }
}

} // namespace sumvera

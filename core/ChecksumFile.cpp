#include "ChecksumFile.h"

#include "Errors.h"
#include "FileSystem.h"

#include <QStringDecoder>

#include <memory>

namespace sumvera {

namespace {

void checkNameLength(const QString &action, const QString &fileName)
{
    if (fileName.size() > kMaxFileNameLength)
        throwFileError(action, fileName,
                       QStringLiteral("имя файла длиннее %1 символов").arg(kMaxFileNameLength));
}

constexpr qint64 kReadChunk = qint64(64) * 1024;

// The bytes of a line, CRs and LF already gone, as text.
QString decodeLine(const QByteArray &line)
{
    // A byte-order mark is kept as a character (fromUtf8 would drop it): it is
    // not part of the format, and the name part holding it matches nothing.
    // Stateless: an unfinished sequence at the end is decoded too, not kept
    // back for input that never comes.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(line);
}

// The bytes a checksum file holds for a line: UTF-8 and CR LF.
QByteArray checksumFileContent(const QString &line)
{
    return line.toUtf8() + "\r\n";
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

QString firstLine(const QByteArray &content)
{
    const qsizetype lf = content.indexOf('\n');
    QByteArray line = lf < 0 ? content : content.left(lf);
    line.replace("\r", "");
    return decodeLine(line);
}

ChecksumLine readChecksumFile(const QString &fileName, TaskProgress *progress)
{
    checkNameLength(action::kOpen, fileName);
    TaskProgress unwatched;
    TaskProgress &watch = progress ? *progress : unwatched;
    FileSource file(fileName);
    watch.total.store(file.size());
    // Read only as far as the first line reaches, keeping its own bytes:
    // neither the line feed nor carriage returns count towards the limit.
    QByteArray line;
    const std::unique_ptr<char[]> chunk(new char[kReadChunk]);
    qint64 done = 0;
    while (const qint64 n = file.read(chunk.get(), kReadChunk)) {
        const QByteArray piece = QByteArray::fromRawData(chunk.get(), n);
        const qsizetype lf = piece.indexOf('\n');
        QByteArray kept = lf < 0 ? piece : piece.left(lf);
        kept.replace("\r", "");
        line += kept;
        if (line.size() > kMaxChecksumLineBytes)
            throwFileError(action::kRead, fileName,
                           QStringLiteral("первая строка длиннее %1 байт, это не файл контрольной суммы")
                               .arg(kMaxChecksumLineBytes));
        done += n;
        watch.advance(done);
        if (lf >= 0)
            break;
    }
    return splitChecksumLine(decodeLine(line));
}

void writeChecksumFile(const QString &fileName, const QString &line, TaskProgress *progress)
{
    checkNameLength(action::kSave, fileName);
    replaceFile(fileName, checksumFileContent(line), progress ? &progress->cancel : nullptr);
}

} // namespace sumvera

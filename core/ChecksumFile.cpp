#include "ChecksumFile.h"

#include "Errors.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace sumvera {

namespace {

void checkNameLength(const QString &action, const QString &fileName)
{
    if (fileName.size() > kMaxFileNameLength)
        throwFileError(action, fileName,
                       QStringLiteral("имя файла длиннее %1 символов").arg(kMaxFileNameLength));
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
    // A byte-order mark is kept as a character (fromUtf8 would drop it): it is
    // not part of the format, and the name part holding it matches nothing.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(line);
}

ChecksumLine readChecksumFile(const QString &fileName)
{
    const QString action = QStringLiteral("прочитать файл");
    checkNameLength(action, fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throwFileError(action, fileName, file.errorString());
    // Read only as far as the first line reaches.
    QByteArray content;
    char chunk[4096];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            throwFileError(action, fileName, file.errorString());
        if (n == 0)
            break;
        const QByteArray piece(chunk, n);
        const qsizetype lf = piece.indexOf('\n');
        content += lf < 0 ? piece : piece.left(lf + 1);
        if (content.size() > kMaxChecksumLineBytes)
            throwFileError(action, fileName,
                           QStringLiteral("первая строка длиннее %1 байт, это не файл контрольной суммы")
                               .arg(kMaxChecksumLineBytes));
        if (lf >= 0)
            break;
    }
    return splitChecksumLine(firstLine(content));
}

void writeChecksumFile(const QString &fileName, const QString &line)
{
    const QString action = QStringLiteral("сохранить файл");
    checkNameLength(action, fileName);
    QSaveFile file(fileName);
    // Unbuffered, so that a short write shows here: a write that fails while
    // QSaveFile flushes its buffer inside commit() goes unnoticed in Qt 6.4,
    // and the cut-off file would replace the good one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwFileError(action, fileName, file.errorString());
    const QByteArray bytes = line.toUtf8() + "\r\n";
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            throwFileError(action, fileName, file.errorString()); // the temporary file is discarded
        written += n;
    }
    if (!file.commit())
        throwFileError(action, fileName, file.errorString());
}

} // namespace sumvera

/*
 * Checks and converts names between the program's QString paths and the system's bytes, and builds
 * the errors for refused files. systemName() goes towards the system, decodeNameBytes() and
 * pathFromNameBytes() come back from it. Both directions refuse a name they cannot carry exactly
 * instead of altering it.
 */
#include "FileSystem.h"

#include "Errors.h"
#include "FileSystemPlatform.h"

#include <QFile>
#include <QStringDecoder>

namespace sumvera {

void refuseNonRegular(const QString &path, bool isFolder)
{
    throwFileError(action::kOpen, path, isFolder ? reason::kIsFolder : reason::kNotRegular);
}

QByteArray systemName(const QString &action, const QString &path)
{
    // The C calls end a name at its first NUL: "d.bin\0x.checksum" would be
    // d.bin itself.
    if (path.contains(QChar(0))) {
        QString shown = path;
        shown.replace(QChar(0), QChar(0x2400)); // the symbol for NUL: the message shows where it is
        throwFileError(action, shown, reason::kNulInName);
    }
    // The lookalike check may list folders, so it runs only for paths that show U+FFFD.
    if (path.contains(QChar::ReplacementCharacter) && hasLookalikeName(path))
        throwFileError(action, path, reason::kInexactName);
    return QFile::encodeName(path);
}

DamagedFileError::DamagedFileError(const QString &path, const QString &reason, const QString &restoreReason,
                                   QByteArray oldContent)
    : FileError(QStringLiteral("Не удалось %1 «%2»: %3. Вернуть прежнее содержимое тоже не удалось (%4): "
                               "файл теперь повреждён")
                    .arg(action::kSave, path, reason, restoreReason))
    , m_oldContent(std::move(oldContent))
{
}

std::optional<QString> decodeNameBytes(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of input held for a next
    // call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so this must happen before
    // hasError() is asked.
    QString path = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return path;
}

QString pathFromNameBytes(const QByteArray &bytes)
{
    std::optional<QString> path = decodeNameBytes(bytes);
    // The lossy conversion serves only the message, with U+FFFD for the bad bytes.
    if (!path)
        throwFileError(action::kOpen, QString::fromUtf8(bytes), reason::kInexactName);
    return *std::move(path);
}

} // namespace sumvera

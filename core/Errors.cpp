/*
 * Turns failed file operations into FileError exceptions with a Russian sentence for the user. A
 * caller holding an errno value goes through throwSystemError, which looks up the wording in
 * systemReason; a caller with its own reason goes straight to throwFileError. Both end in the same
 * sentence pattern.
 */
#include "Errors.h"

#include <cerrno>
#include <cstring>

namespace sumvera {

// The UTF-8 copy gives what() a pointer that lives as long as the exception. It is made from the
// member, as the parameter has been moved from, and so needs m_message declared before m_utf8.
FileError::FileError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

QString systemReason(int errorCode)
{
    switch (errorCode) {
    case ENOENT:
        return QStringLiteral("нет такого файла или папки");
    case ENOTDIR:
        return QStringLiteral("часть пути не является папкой");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case EISDIR:
        return reason::kIsFolder;
    case ENXIO:
    case ENODEV:
        return reason::kNotRegular;
    case ENOSPC:
        return QStringLiteral("на диске нет свободного места");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
#endif
    case EROFS:
        return QStringLiteral("файловая система доступна только для чтения");
    case EFBIG:
        return QStringLiteral("файл слишком большой");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case ELOOP:
        return QStringLiteral("слишком много символических ссылок в пути");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят другой программой");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case EAGAIN:
        return QStringLiteral("системе не хватает ресурсов (потоков или процессов)");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    default:
        // Codes without wording of their own get the C library's text, which may not be Russian.
        return QString::fromLocal8Bit(std::strerror(errorCode));
    }
}

void throwFileError(const QString &action, const QString &fileName, const QString &reason)
{
    // One arg call with all three strings substitutes in a single pass, so a file named "a%3.bin"
    // keeps its %3; chained calls would put the reason there.
    throw FileError(QStringLiteral("Не удалось %1 «%2»: %3").arg(action, fileName, reason));
}

void throwSystemError(const QString &action, const QString &fileName, int errorCode)
{
    throwFileError(action, fileName, systemReason(errorCode));
}

} // namespace sumvera

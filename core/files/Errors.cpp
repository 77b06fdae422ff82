/*
 * Builds the Russian error messages for file operations and throws them as FileError. A system
 * error code passes through systemReason() to become a phrase, and throwSystemError() hands that
 * phrase to throwFileError(), which puts it after the action and the file name. Reasons that do
 * not come from a code, such as the one missingFolder() composes, go to throwFileError() directly.
 * Nothing here keeps state between calls.
 */
#include "Errors.h"

#include <algorithm>
#include <cerrno>

namespace sumvera {

// The UTF-8 copy is made from the member, since the parameter has been moved from by then; this
// relies on m_message being declared before m_utf8. Keeping the copy lets what() return a pointer
// that lives as long as the exception.
FileError::FileError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

QString systemReason(int errorCode)
{
    // Every error a file call can give, in Russian whatever the locale: the
    // system's own text would be English under most of them.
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
        return QStringLiteral("слишком длинное имя файла или путь к нему");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case ELOOP:
        return QStringLiteral("слишком много символических ссылок в пути");
    case ETXTBSY:
        return reason::kBusy;
    case EBUSY:
        return QStringLiteral("файл или папка заняты системой (например, на этом месте подключён другой диск)");
    case EMFILE:
    case ENFILE:
        return reason::kTooManyFiles;
    case EAGAIN:
        // From a file call: a lock held for a moment, or a file that is not
        // ready to give data yet.
        return QStringLiteral("файл временно заблокирован или занят");
    case ENOMEM:
#ifdef ENOBUFS
    case ENOBUFS:
#endif
        return QStringLiteral("не хватает памяти");
    // Two case labels with the same value do not compile. On Linux EOPNOTSUPP equals ENOTSUP, so
    // its label is left out there and the ENOTSUP label covers both; where they differ, both
    // labels lead to this phrase.
    case ENOSYS:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case ENOTSUP:
        return QStringLiteral("файловая система не поддерживает это действие");
    case EINVAL:
        return QStringLiteral("система отвергла запрос (файловая система или устройство его не принимает)");
    case EEXIST:
        return QStringLiteral("файл с таким именем уже есть");
    case ENOTEMPTY:
        return QStringLiteral("папка не пуста");
    case EXDEV:
        return QStringLiteral("файлы находятся на разных дисках");
    case EMLINK:
        return QStringLiteral("слишком много ссылок на файл");
    case EINTR:
        return QStringLiteral("действие прервано сигналом");
    case EBADF:
        return QStringLiteral("файл закрыт раньше времени");
    // A call that needs a seekable file gives ESPIPE on a pipe or socket, hence the same reason as
    // for ENXIO.
    case ESPIPE:
    case ENOTTY:
        return reason::kNotRegular;
    case EOVERFLOW:
    case ERANGE:
        return QStringLiteral("размер файла или значение слишком велико для системы");
    case EILSEQ:
        return QStringLiteral("имя файла содержит знаки, которые файловая система не принимает");
    case EDEADLK:
#ifdef ENOLCK
    case ENOLCK:
#endif
        return QStringLiteral("файл заблокирован");
#ifdef ESTALE
    case ESTALE:
        return QStringLiteral("файл на сетевом диске был удалён или заменён");
#endif
    case ETIMEDOUT:
        return QStringLiteral("устройство или сетевой диск не ответили вовремя");
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case EHOSTUNREACH:
#ifdef EHOSTDOWN
    case EHOSTDOWN:
#endif
#ifdef ESHUTDOWN
    case ESHUTDOWN:
#endif
#ifdef ENOLINK
    case ENOLINK:
#endif
#ifdef ECOMM
    case ECOMM:
#endif
#ifdef EREMOTEIO
    case EREMOTEIO:
#endif
        return reason::kConnectionLost;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
        return QStringLiteral("в устройстве нет носителя");
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
        return QStringLiteral("носитель не того типа");
#endif
#ifdef EUCLEAN
    case EUCLEAN:
        return QStringLiteral("файловая система повреждена: её нужно проверить");
#endif
#ifdef EBADMSG
    case EBADMSG:
#endif
#ifdef ENODATA
    case ENODATA:
#endif
        return QStringLiteral("данные на диске повреждены или не читаются");
#ifdef ENOKEY
    // One guard covers all four labels, so it counts on the other three codes being defined
    // wherever ENOKEY is.
    case ENOKEY:
    case EKEYEXPIRED:
    case EKEYREVOKED:
    case EKEYREJECTED:
        return QStringLiteral("файл зашифрован, а ключа к нему нет");
#endif
    case ECANCELED:
        return QStringLiteral("действие отменено системой");
    // The number keeps an unlisted code identifiable: 9999 gives a phrase ending in 9999.
    default:
        return QStringLiteral("системная ошибка с кодом %1").arg(errorCode);
    }
}

// The folder is cut from the text alone, without asking the file system: "docs/a.md5" gives
// "docs", "/a.md5" gives "/", and a bare "a.md5" gives ".".
QString missingFolder(const QString &path)
{
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    // Windows accepts both separators, even mixed, so the later one counts: in "C:\docs/a.md5"
    // they are at 2 and 7, which gives "C:\docs". A separator that does not occur is -1 and loses
    // to one that does.
    slash = std::max(slash, path.lastIndexOf(QLatin1Char('\\')));
#endif
    // A separator at 0 is kept, as cutting before it would leave an empty name for the root.
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? path.left(1) : path.left(slash);
    return QStringLiteral("папки «%1» нет").arg(folder);
}

void throwFileError(const QString &action, const QString &fileName, const QString &reason)
{
    // One arg() call with three values fills all the places at once. With chained calls, a file
    // name containing "%3" would have the reason put inside it.
    throw FileError(QStringLiteral("Не удалось %1 «%2»: %3").arg(action, fileName, reason));
}

void throwSystemError(const QString &action, const QString &fileName, int errorCode)
{
    // The code was copied when passed, so calls made while the message is built cannot change it,
    // even if they set errno.
    throwFileError(action, fileName, systemReason(errorCode));
}

} // namespace sumvera

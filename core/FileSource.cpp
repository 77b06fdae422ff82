/*
 * Opens a regular file and hands out its bytes in order, turning failures into thrown file errors.
 * The constructor does all the checking, so an object that exists is open with its size recorded,
 * and read() only advances through m_file. On Unix the checks run on a raw descriptor that m_file
 * then takes over; elsewhere the path is checked first.
 */
#include "FileSource.h"

#include "Errors.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sumvera {

namespace {

const QString kOpenAction = QStringLiteral("открыть файл");

[[noreturn]] void refuse(const QString &path, bool isDirectory)
{
    throwFileError(kOpenAction, path,
                   isDirectory ? QStringLiteral("это папка, а не файл")
                               : QStringLiteral("это не обычный файл (канал, сокет или устройство)"));
}

} // namespace

FileSource::FileSource(const QString &path)
    : m_path(path)
{
#ifdef Q_OS_UNIX
    // O_NONBLOCK keeps open() from waiting for a writer when the path names a
    // FIFO; fstat on the open descriptor then tells what it really is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throwFileError(kOpenAction, path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first because close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        throwFileError(kOpenAction, path, QString::fromLocal8Bit(std::strerror(error)));
    }
    // Nothing owns the raw descriptor yet, so it must be closed before refuse() throws.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(path, S_ISDIR(st.st_mode));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#if defined(POSIX_FADV_SEQUENTIAL)
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // On success m_file owns the descriptor and closes it on destruction.
    if (!m_file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throwFileError(kOpenAction, path, m_file.errorString());
    }
    m_size = st.st_size;
#else
    const QFileInfo info(path);
    // A missing path passes this check, so that open() below reports the reason.
    if (info.exists() && !info.isFile())
        refuse(path, info.isDir());
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throwFileError(kOpenAction, path, m_file.errorString());
    m_size = m_file.size();
#endif
}

// May return fewer bytes than maxSize, so callers loop until 0.
qint64 FileSource::read(char *buffer, qint64 maxSize)
{
    const qint64 n = m_file.read(buffer, maxSize);
    if (n < 0)
        throwFileError(QStringLiteral("прочитать файл"), m_path, m_file.errorString());
    return n;
}

} // namespace sumvera

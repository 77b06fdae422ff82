#include "FileSystem.h"

#include "Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// SUMVERA_PORTABLE_FILES builds the fallback on POSIX systems too, so that it
// can be compiled and tried there.
#if defined(Q_OS_UNIX) && !defined(SUMVERA_PORTABLE_FILES)
#define SUMVERA_POSIX_FILES
#endif

#ifdef SUMVERA_POSIX_FILES
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDateTime>
#include <QSaveFile>
#endif

namespace sumvera {

namespace {

[[noreturn]] void refuseNonRegular(const QString &path, bool isFolder)
{
    throwFileError(action::kOpen, path, isFolder ? reason::kIsFolder : reason::kNotRegular);
}

} // namespace

#ifdef SUMVERA_POSIX_FILES

namespace {

// Closes a descriptor when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Closes now and reports the error close() gave, if any (0 otherwise).
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }
    void reset(int fd = -1)
    {
        close();
        m_fd = fd;
    }

private:
    int m_fd;
};

bool operator==(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// What tells a changed file from an unchanged one without reading it again.
struct Stamp
{
    struct stat st
    {
    };

#ifdef Q_OS_DARWIN
    const timespec &modified() const { return st.st_mtimespec; }
    const timespec &changed() const { return st.st_ctimespec; }
#else
    const timespec &modified() const { return st.st_mtim; }
    const timespec &changed() const { return st.st_ctim; }
#endif

    bool sameContentAs(const Stamp &other) const
    {
        // Removing or linking the file changes its change time but not its
        // content; a write always moves the modification time as well.
        const bool sameChange = st.st_nlink != other.st.st_nlink || changed() == other.changed();
        return st.st_size == other.st.st_size && modified() == other.modified() && sameChange;
    }
};

// Writes all of data at offset (or at the current position when offset < 0);
// returns 0 or the error.
int writeAll(int fd, const QByteArray &data, off_t offset = -1)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const char *from = data.constData() + written;
        const size_t count = static_cast<size_t>(data.size() - written);
        const ssize_t n = offset < 0 ? ::write(fd, from, count) : ::pwrite(fd, from, count, offset + written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        written += n;
    }
    return 0;
}

// fsync, where EINVAL only says the file system has nothing to sync.
int syncFd(int fd)
{
    if (::fsync(fd) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

} // namespace

struct FileSource::Handle
{
    Fd fd;
    Stamp opened;
};

FileSource::FileSource(const QString &path)
    : m_path(path)
    , m_handle(std::make_unique<Handle>())
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps open() from waiting for a writer when the path names a
    // FIFO; fstat on the open descriptor then tells what it really is.
    // A UNIX socket cannot be opened at all: ENXIO, whose reason says so.
    m_handle->fd.reset(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!m_handle->fd)
        throwSystemError(action::kOpen, path, errno);
    const int fd = m_handle->fd.get();
    if (::fstat(fd, &m_handle->opened.st) != 0)
        throwSystemError(action::kOpen, path, errno);
    if (!S_ISREG(m_handle->opened.st.st_mode))
        refuseNonRegular(path, S_ISDIR(m_handle->opened.st.st_mode));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#if defined(POSIX_FADV_SEQUENTIAL)
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

FileSource::~FileSource() = default;

qint64 FileSource::size() const
{
    return m_handle->opened.st.st_size;
}

qint64 FileSource::read(char *buffer, qint64 maxSize)
{
    const int fd = m_handle->fd.get();
    ssize_t n = 0;
    do
        n = ::read(fd, buffer, static_cast<size_t>(maxSize));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        throwSystemError(action::kRead, m_path, errno);
    return n;
}

void FileSource::checkUnchanged() const
{
    Stamp now;
    if (::fstat(m_handle->fd.get(), &now.st) != 0)
        throwSystemError(action::kRead, m_path, errno);
    if (!now.sameContentAs(m_handle->opened))
        throwFileError(action::kRead, m_path, reason::kChangedWhileRead);
}

bool isRegularFile(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

constexpr qsizetype kMaxNameBytes = NAME_MAX;
// An existing file rewritten in place is kept in memory to put it back if
// the rewrite fails; anything larger is no checksum file worth that risk.
constexpr off_t kMaxInPlaceBytes = 1 << 20;

QByteArray temporaryName(const QByteArray &name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char &c : suffix)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    QByteArray candidate = '.' + name + '.' + suffix;
    if (candidate.size() > kMaxNameBytes)
        candidate = ".sumvera." + suffix;
    return candidate;
}

// The new content goes into a hidden file beside the target; it is removed
// again unless it took the target's place.
class TemporaryFile
{
public:
    TemporaryFile(int dir, const QByteArray &target)
        : m_dir(dir)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = temporaryName(target);
            m_fd.reset(::openat(dir, m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (m_fd || errno != EEXIST)
                break;
        }
        m_error = m_fd ? 0 : errno;
    }
    ~TemporaryFile()
    {
        if (m_error == 0 && !m_renamed) {
            m_fd.reset();
            ::unlinkat(m_dir, m_name.constData(), 0);
        }
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int createError() const { return m_error; }
    int fd() const { return m_fd.get(); }
    int close() { return m_fd.close(); }
    int renameTo(const QByteArray &target)
    {
        if (::renameat(m_dir, m_name.constData(), m_dir, target.constData()) != 0)
            return errno;
        m_renamed = true;
        return 0;
    }

private:
    int m_dir;
    QByteArray m_name;
    Fd m_fd;
    int m_error = 0; // of the creation; 0: the file exists
    bool m_renamed = false;
};

bool isCancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load();
}

// The fallback for a folder that takes no new file: the existing regular
// file is overwritten in place, and put back as it was if that fails.
void rewriteInPlace(int dir, const QByteArray &name, const QString &path, const QByteArray &content,
                    int createError, const std::atomic<bool> *cancel)
{
    Fd fd(::openat(dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st
    {
    };
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxInPlaceBytes)
        throwSystemError(action::kSave, path, createError); // why the safe way failed
    QByteArray old(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < old.size()) {
        const ssize_t n = ::pread(fd.get(), old.data() + got, static_cast<size_t>(old.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwSystemError(action::kSave, path, errno);
        if (n == 0)
            break;
        got += n;
    }
    old.truncate(got);
    if (isCancelled(cancel))
        throw Cancelled();

    int error = writeAll(fd.get(), content, 0);
    if (!error && ::ftruncate(fd.get(), static_cast<off_t>(content.size())) != 0)
        error = errno;
    if (!error)
        error = syncFd(fd.get());
    if (error) {
        writeAll(fd.get(), old, 0);
        if (::ftruncate(fd.get(), static_cast<off_t>(old.size())) == 0)
            syncFd(fd.get());
        throwSystemError(action::kSave, path, error);
    }
    if (const int closeError = fd.close())
        throwSystemError(action::kSave, path, closeError);
}

} // namespace

void replaceFile(const QString &path, const QByteArray &content, const std::atomic<bool> *cancel)
{
    const QByteArray encoded = QFile::encodeName(path);
    const qsizetype slash = encoded.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : encoded.left(slash);
    const QByteArray name = encoded.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        throwFileError(action::kSave, path, reason::kIsFolder);

    // Everything happens relative to the folder, so that the temporary file,
    // the rename and the sync all concern the same directory.
    const Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        throwSystemError(action::kSave, path, errno);

    struct stat old
    {
    };
    const bool haveOld = ::fstatat(dir.get(), name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (haveOld && S_ISDIR(old.st_mode))
        throwFileError(action::kSave, path, reason::kIsFolder);
    const bool oldIsRegular = haveOld && S_ISREG(old.st_mode);

    TemporaryFile file(dir.get(), name);
    if (const int error = file.createError()) {
        const bool folderRefuses = error == EACCES || error == EPERM || error == ENOSPC
#ifdef EDQUOT
                                || error == EDQUOT
#endif
            ;
        if (folderRefuses && oldIsRegular) {
            rewriteInPlace(dir.get(), name, path, content, error, cancel);
            return;
        }
        throwSystemError(action::kSave, path, error);
    }
    if (oldIsRegular)
        ::fchmod(file.fd(), old.st_mode & 07777); // keep the old file's permissions
    if (const int error = writeAll(file.fd(), content))
        throwSystemError(action::kSave, path, error);
    if (const int error = syncFd(file.fd()))
        throwSystemError(action::kSave, path, error);
    if (const int error = file.close())
        throwSystemError(action::kSave, path, error);
    if (isCancelled(cancel))
        throw Cancelled();
    if (const int error = file.renameTo(name))
        throwSystemError(action::kSave, path, error);
    // The new name is in place; without this a crash could still lose it.
    if (const int error = syncFd(dir.get()))
        throwSystemError(action::kSave, path, error);
}

void checkExactName(const QString &action, const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return;
    // Walk the path: for each part that shows U+FFFD, look in its folder for
    // other names that read the same once decoded.
    QByteArray folder = path.startsWith(QLatin1Char('/')) ? QByteArray("/") : QByteArray(); // as far as walked
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray exact = QFile::encodeName(part);
        if (part.contains(QChar::ReplacementCharacter)) {
            DIR *listing = ::opendir(folder.isEmpty() ? "." : folder.constData());
            if (!listing)
                return; // the operation itself will say what is wrong
            bool lookalike = false;
            while (const dirent *entry = ::readdir(listing)) {
                const QByteArray name(entry->d_name);
                if (name != exact && QFile::decodeName(name) == part)
                    lookalike = true;
            }
            ::closedir(listing);
            if (lookalike)
                throwFileError(action, path, reason::kInexactName);
        }
        if (!folder.isEmpty() && !folder.endsWith('/'))
            folder += '/';
        folder += exact;
    }
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

#else // the portable fallback

struct FileSource::Handle
{
    QFile file;
    qint64 size = 0;
    QDateTime modified;
};

FileSource::FileSource(const QString &path)
    : m_path(path)
    , m_handle(std::make_unique<Handle>())
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        refuseNonRegular(path, info.isDir());
    m_handle->file.setFileName(path);
    if (!m_handle->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throwFileError(action::kOpen, path, m_handle->file.errorString());
    m_handle->size = m_handle->file.size();
    m_handle->modified = info.lastModified();
}

FileSource::~FileSource() = default;

qint64 FileSource::size() const
{
    return m_handle->size;
}

qint64 FileSource::read(char *buffer, qint64 maxSize)
{
    const qint64 n = m_handle->file.read(buffer, maxSize);
    if (n < 0)
        throwFileError(action::kRead, m_path, m_handle->file.errorString());
    return n;
}

void FileSource::checkUnchanged() const
{
    const QFileInfo now(m_path);
    if (now.size() != m_handle->size || now.lastModified() != m_handle->modified)
        throwFileError(action::kRead, m_path, reason::kChangedWhileRead);
}

bool isRegularFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

void replaceFile(const QString &path, const QByteArray &content, const std::atomic<bool> *cancel)
{
    const QFileInfo info(path);
    if (info.isDir())
        throwFileError(action::kSave, path, reason::kIsFolder);
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // Unbuffered, so that every failed write shows here rather than in commit().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwFileError(action::kSave, path, file.errorString());
    for (qint64 written = 0; written < content.size();) {
        const qint64 n = file.write(content.constData() + written, content.size() - written);
        if (n <= 0)
            throwFileError(action::kSave, path, file.errorString());
        written += n;
    }
    if (cancel && cancel->load())
        throw Cancelled();
    if (!file.commit())
        throwFileError(action::kSave, path, file.errorString());
}

void checkExactName(const QString &, const QString &)
{
    // File names are UTF-16 here, and every one of them is a QString.
}

void ignoreFileSizeSignal()
{
}

#endif

std::optional<QString> decodeNameBytes(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString path = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return path;
}

QString pathFromNameBytes(const QByteArray &bytes)
{
    std::optional<QString> path = decodeNameBytes(bytes);
    if (!path)
        throwFileError(action::kOpen, QString::fromUtf8(bytes), reason::kInexactName);
    return *std::move(path);
}

} // namespace sumvera

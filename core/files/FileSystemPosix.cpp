// The file code for POSIX systems: descriptors, *at() calls relative to the
// folder, checked fsync, atomic replacement, a registry of temporary files.
#include "FileSystem.h"

#include "Errors.h"
#include "FileSystemPlatform.h"
#include "TemporaryFiles.h"

#include <QFile>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace sumvera {

bool hasLookalikeName(const QString &path)
{
    QByteArray folder = path.startsWith(QLatin1Char('/')) ? QByteArray("/") : QByteArray(); // as far as walked
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray exact = QFile::encodeName(part);
        if (part.contains(QChar::ReplacementCharacter)) {
            DIR *listing = ::opendir(folder.isEmpty() ? "." : folder.constData());
            if (!listing)
                return false; // the operation itself will say what is wrong
            bool lookalike = false;
            while (const dirent *entry = ::readdir(listing)) {
                const QByteArray name(entry->d_name);
                if (name != exact && QFile::decodeName(name) == part)
                    lookalike = true;
            }
            ::closedir(listing);
            if (lookalike)
                return true;
        }
        if (!folder.isEmpty() && !folder.endsWith('/'))
            folder += '/';
        folder += exact;
    }
    return false;
}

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

// A read or write of up to count bytes at offset (or at the current position
// when offset < 0), retried while a signal interrupts it, until a stop is
// requested (then Cancelled). Returns what the call returned; errno is set
// when that is -1.
ssize_t transfer(bool writing, int fd, char *data, size_t count, off_t offset, const Cancellation *cancel)
{
    for (;;) {
        ssize_t n = 0;
        if (writing)
            n = offset < 0 ? ::write(fd, data, count) : ::pwrite(fd, data, count, offset);
        else
            n = offset < 0 ? ::read(fd, data, count) : ::pread(fd, data, count, offset);
        if (n >= 0 || errno != EINTR)
            return n;
        if (cancel && cancel->requested())
            throw Cancelled();
    }
}

// Writes all of data at offset (or at the current position); 0 or the error.
int writeAllAt(int fd, const QByteArray &data, off_t offset, const Cancellation *cancel)
{
    return int(writeAll(data, EIO, [&](const char *from, qint64 count, qint64 done, long &error) -> qint64 {
        const ssize_t n = transfer(true, fd, const_cast<char *>(from), static_cast<size_t>(count), // write() only reads it
                                   offset < 0 ? offset : offset + static_cast<off_t>(done), cancel);
        error = n < 0 ? errno : 0;
        return n;
    }));
}

// Reads up to size bytes from the start of the file into data; 0 or the error.
int readAllFromStart(int fd, qint64 size, QByteArray &data, const Cancellation *cancel)
{
    return int(readFromStart(size, data, [&](char *into, qint64 count, qint64 offset, long &error) -> qint64 {
        const ssize_t n = transfer(false, fd, into, static_cast<size_t>(count), static_cast<off_t>(offset), cancel);
        error = n < 0 ? errno : 0;
        return n;
    }));
}

// fsync, where EINVAL only says the file system has nothing to sync.
int syncFd(int fd)
{
    if (::fsync(fd) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

// Descriptors that should stay free while the program holds its own: the
// window system's drawing waits forever for one it cannot get, so an
// operation that would take one of the last ones is refused instead.
constexpr int kDescriptorHeadroom = 16;

// 0 when kDescriptorHeadroom more descriptors could be opened beside fd at
// the moment of the check; the error otherwise. A heuristic: it reserves
// nothing (another thread may take them right after), and while it checks it
// holds the 16 itself, so another thread's open can fail in that instant.
int checkDescriptorHeadroom(int fd)
{
    std::array<int, kDescriptorHeadroom> spare{};
    int taken = 0;
    int error = 0;
    for (; taken < kDescriptorHeadroom; ++taken) {
        spare[static_cast<size_t>(taken)] = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (spare[static_cast<size_t>(taken)] < 0) {
            error = errno;
            break;
        }
    }
    for (int i = 0; i < taken; ++i)
        ::close(spare[static_cast<size_t>(i)]);
    return error;
}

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

    // Strictly: a modification time set back hides a rewrite, but the change
    // time cannot be set back. A move, a new link or a chmod counts as a
    // change too; the user then simply hashes again.
    bool operator==(const Stamp &other) const
    {
        return st.st_size == other.st.st_size && modified() == other.modified() && changed() == other.changed();
    }
};

} // namespace

struct FileSource::Handle
{
    Fd fd;
    Stamp opened;
    const Cancellation *cancel = nullptr;
};

FileSource::FileSource(const QString &path, const Cancellation *cancel)
    : m_path(path)
    , m_handle(std::make_unique<Handle>())
{
    m_handle->cancel = cancel;
    const QByteArray name = systemName(action::kOpen, path);
    // O_NONBLOCK keeps open() from waiting for a writer when the path names a
    // FIFO; fstat on the open descriptor then tells what it really is.
    // A UNIX socket cannot be opened at all: ENXIO, whose reason says so.
    m_handle->fd.reset(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!m_handle->fd)
        throwSystemError(action::kOpen, path, errno);
    const int fd = m_handle->fd.get();
    if (const int error = checkDescriptorHeadroom(fd))
        throwSystemError(action::kOpen, path, error);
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
    const ssize_t n = transfer(false, m_handle->fd.get(), buffer, static_cast<size_t>(maxSize), -1, m_handle->cancel);
    if (n < 0)
        throwSystemError(action::kRead, m_path, errno);
    return n;
}

void FileSource::checkUnchanged() const
{
    Stamp now;
    if (::fstat(m_handle->fd.get(), &now.st) != 0)
        throwSystemError(action::kRead, m_path, errno);
    if (!(now == m_handle->opened))
        throwFileError(action::kRead, m_path, reason::kChangedWhileRead);
}

void requireSpareDescriptors(const QString &what)
{
    Fd root(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int error = root ? checkDescriptorHeadroom(root.get()) : errno;
    if (error)
        throw FileError(QStringLiteral("Не удалось %1: %2").arg(what, systemReason(error)));
}

bool isRegularFile(const QString &action, const QString &path)
{
    struct stat st
    {
    };
    return ::stat(systemName(action, path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const QString &action, const QString &path)
{
    struct stat st
    {
    };
    return ::stat(systemName(action, path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The letters of a temporary name's suffix; names tell letter case apart.
constexpr char kTemporaryLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The new content goes into a hidden file beside the target, on the list the
// program's end removes; it is removed again unless it took the target's
// place.
class TemporaryFile
{
public:
    TemporaryFile(int dir, const QByteArray &target)
    {
        if (!m_place) {
            m_error = EMFILE;
            return;
        }
        temporaries::Name &listed = m_place->name();
        listed.dir = dir;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = temporaryName(target, NAME_MAX, kTemporaryLetters);
            std::memcpy(listed.name, name.constData(), static_cast<size_t>(name.size()) + 1);
            const bool ran = m_place->createUnlessEnding([&] {
                m_fd.reset(::openat(dir, listed.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
                m_error = m_fd ? 0 : errno;
                return bool(m_fd);
            });
            if (!ran) {
                m_error = EINTR; // the program is ending
                break;
            }
            if (m_fd)
                return;
            if (m_error != EEXIST) // someone else's file, or none: not ours to remove
                break;
        }
        m_place.unlist();
    }
    ~TemporaryFile() { remove(); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // The error of the creation; 0: the file exists.
    int createError() const { return m_error; }
    int fd() const { return m_fd.get(); }
    int close() { return m_fd.close(); }
    int renameTo(const QByteArray &target)
    {
        const temporaries::Name &listed = m_place->name();
        if (::renameat(listed.dir, listed.name, listed.dir, target.constData()) != 0)
            return errno;
        m_place.unlist();
        return 0;
    }
    void remove()
    {
        if (!m_place)
            return;
        m_fd.reset();
        temporaries::removeFile(m_place->name());
        m_place.unlist();
    }

private:
    temporaries::ListedPlace m_place;
    Fd m_fd;
    int m_error = 0;
};

// Errors by which a folder refuses a new file or a rename while the file in
// it may still be written.
bool folderRefuses(int error)
{
    return error == EACCES || error == EPERM || error == ENOSPC
#ifdef EDQUOT
        || error == EDQUOT
#endif
        ;
}

// What a file system without owners, permissions or extended attributes
// (FAT through FUSE, and the like) answers when asked to set them.
bool cannotHold(int error)
{
    return error == ENOSYS || error == ENOTSUP
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
        || error == EOPNOTSUPP
#endif
        ;
}

#ifdef Q_OS_LINUX
// Extended attributes the new file must carry, or the save fails: the user's
// own and the POSIX ACLs. The system's (security.*, such as an SELinux label)
// are those it gives a new file, and trusted.* only root may set.
bool mustKeep(const char *name)
{
    return std::strncmp(name, "user.", 5) == 0 || std::strncmp(name, "system.posix_acl_", 17) == 0;
}

// Calls get(buffer, size) as the *xattr calls want it: first for the size,
// then for the content, again when it grew in between. Returns the error.
template<typename Get>
int fetchAttribute(QByteArray &into, Get get)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return errno;
        into.resize(static_cast<qsizetype>(size));
        const ssize_t got = get(into.data(), static_cast<size_t>(size));
        if (got >= 0) {
            into.truncate(static_cast<qsizetype>(got));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
    return ERANGE;
}

void copyExtendedAttributes(int dir, const QByteArray &name, int to, const QString &path)
{
    const Fd from(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!from)
        throwSystemError(action::kSave, path, errno);
    QByteArray names;
    if (const int error = fetchAttribute(names, [&](char *b, size_t s) { return ::flistxattr(from.get(), b, s); })) {
        if (cannotHold(error))
            return;
        throwSystemError(action::kSave, path, error);
    }
    bool hasAcl = false;
    for (const QByteArray &attribute : names.split('\0')) {
        if (attribute.isEmpty())
            continue;
        const char *key = attribute.constData();
        hasAcl = hasAcl || attribute == "system.posix_acl_access";
        QByteArray value;
        int error = fetchAttribute(value, [&](char *b, size_t s) { return ::fgetxattr(from.get(), key, b, s); });
        if (error == ENODATA)
            continue; // removed meanwhile
        if (!error && ::fsetxattr(to, key, value.constData(), static_cast<size_t>(value.size()), 0) != 0)
            error = errno;
        if (error && mustKeep(key))
            throwSystemError(action::kSave, path, error);
    }
    // The folder's default ACL gave the new file one the old did not have.
    if (!hasAcl)
        ::fremovexattr(to, "system.posix_acl_access");
}
#endif

// The new file takes the old one's place and keeps what it carried: owner
// and group where the system lets the user set them, extended attributes,
// and the permission bits (never set-user-ID, set-group-ID or sticky). What
// the file system cannot hold at all is not copied; a refusal is an error,
// since the new file would be open to more people than the old one was.
void keepAttributes(int dir, const QByteArray &name, const struct stat &old, int to, const QString &path)
{
    if (::fchown(to, old.st_uid, old.st_gid) != 0 && ::fchown(to, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not the user's to give: the new file stays the user's own.
    }
#ifdef Q_OS_LINUX
    copyExtendedAttributes(dir, name, to, path);
#else
    Q_UNUSED(dir);
    Q_UNUSED(name);
#endif
    if (::fchmod(to, old.st_mode & 0777) != 0 && !cannotHold(errno))
        throwSystemError(action::kSave, path, errno);
}

// A regular file open for a rewrite in place.
class PosixInPlaceFile : public temporaries::InPlaceFile
{
public:
    PosixInPlaceFile(int fd, const Cancellation *cancel)
        : m_fd(fd)
        , m_cancel(cancel)
    {
    }
    long readFromStart(qint64 limit, QByteArray &data) override
    {
        return readAllFromStart(m_fd, limit, data, m_cancel);
    }
    long writeWhole(const QByteArray &data) override
    {
        if (const int error = writeAllAt(m_fd, data, 0, m_cancel))
            return error;
        if (::ftruncate(m_fd, static_cast<off_t>(data.size())) != 0)
            return errno;
        return syncFd(m_fd);
    }
    QString reason(long error) const override { return systemReason(int(error)); }

private:
    int m_fd;
    const Cancellation *m_cancel;
};

// For a file with several names, and the fallback for a folder that takes
// no new file or refuses the rename: the existing regular file is overwritten
// in place (temporaries::rewriteInPlace). whySafeWayFailed, when not 0, is
// the error reported if the file cannot be rewritten in place either.
void rewriteInPlace(int dir, const QByteArray &name, const QString &path, const QByteArray &content,
                    int whySafeWayFailed, Cancellation *cancel)
{
    Fd fd(::openat(dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st
    {
    };
    if (!fd || ::fstat(fd.get(), &st) != 0)
        throwSystemError(action::kSave, path, whySafeWayFailed ? whySafeWayFailed : errno);
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxInPlaceBytes)
        throwSystemError(action::kSave, path, whySafeWayFailed ? whySafeWayFailed : EFBIG);
    PosixInPlaceFile file(fd.get(), cancel);
    temporaries::rewriteInPlace(file, path, content, st.st_size, cancel);
    if (const int closeError = fd.close())
        throwSystemError(action::kSave, path, closeError);
}

} // namespace

void replaceFile(const QString &path, const QByteArray &content, Cancellation *cancel)
{
    const QByteArray encoded = systemName(action::kSave, path);
    const qsizetype slash = encoded.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : encoded.left(slash);
    const QByteArray name = encoded.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        throwFileError(action::kSave, path, reason::kIsFolder);

    // Everything happens relative to the folder, so that the temporary file,
    // the rename and the sync all concern the same directory.
    const Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir && errno == ENOENT)
        throwFileError(action::kSave, path, missingFolder(path));
    if (!dir)
        throwSystemError(action::kSave, path, errno);
    if (const int error = checkDescriptorHeadroom(dir.get()))
        throwSystemError(action::kSave, path, error);

    struct stat old
    {
    };
    const bool haveOld = ::fstatat(dir.get(), name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (haveOld && S_ISDIR(old.st_mode))
        throwFileError(action::kSave, path, reason::kIsFolder);
    const bool oldIsRegular = haveOld && S_ISREG(old.st_mode);
    // A checksum file the user protected (read-only, another user's,
    // immutable) refuses to be opened for writing: so it refuses the save.
    if (oldIsRegular && ::faccessat(dir.get(), name.constData(), W_OK, AT_EACCESS) != 0)
        throwSystemError(action::kSave, path, errno);

    // A checksum file with several names (hard links) keeps them: it is
    // rewritten in place, so that every name shows the new line. A rename
    // would give this name a new file and leave the old line under the others.
    if (oldIsRegular && old.st_nlink > 1 && old.st_size <= kMaxInPlaceBytes) {
        rewriteInPlace(dir.get(), name, path, content, 0, cancel);
        return;
    }

    TemporaryFile file(dir.get(), name);
    if (const int error = file.createError()) {
        if (!folderRefuses(error) || !oldIsRegular)
            throwSystemError(action::kSave, path, error);
        rewriteInPlace(dir.get(), name, path, content, error, cancel);
        return;
    }
    if (oldIsRegular)
        keepAttributes(dir.get(), name, old, file.fd(), path);
    if (const int error = writeAllAt(file.fd(), content, -1, cancel))
        throwSystemError(action::kSave, path, error);
    if (const int error = syncFd(file.fd()))
        throwSystemError(action::kSave, path, error);
    if (const int error = file.close())
        throwSystemError(action::kSave, path, error);
    if (cancel)
        cancel->enterNoReturn();
    if (const int error = file.renameTo(name)) {
        // A sticky folder lets the user create files but not replace another
        // user's, even one the user may write.
        if (!folderRefuses(error) || !oldIsRegular)
            throwSystemError(action::kSave, path, error);
        file.remove();
        rewriteInPlace(dir.get(), name, path, content, error, cancel);
        return;
    }
    // The new name is in place; without this a crash could still lose it.
    if (const int error = syncFd(dir.get()))
        throwSystemError(action::kSave, path, error);
}

namespace temporaries {

void removeFile(const Name &name) noexcept
{
    ::unlinkat(name.dir, name.name, 0);
}

namespace {
sem_t g_removalRequests; // sem_post is safe in a signal handler
} // namespace

bool prepareRemovalRequests()
{
    return ::sem_init(&g_removalRequests, 0, 0) == 0;
}

void askForRemoval() noexcept
{
    ::sem_post(&g_removalRequests);
}

void waitForRemovalRequest() noexcept
{
    while (::sem_wait(&g_removalRequests) != 0) {
    }
}

long long monotonicNs() noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now); // safe in a signal handler
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void pauseAMillisecond() noexcept
{
    const timespec aMillisecond{0, 1000000};
    ::nanosleep(&aMillisecond, nullptr);
}

SignalsHeld::SignalsHeld()
{
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &m_saved);
}

SignalsHeld::~SignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}

} // namespace temporaries

namespace {

// How far the handlers have got with the program's end.
enum { kNotEnding, kEnding, kEnded };
std::atomic<int> g_endBySignal{kNotEnding};

extern "C" void removeTemporaryFilesAndDie(int signal)
{
    const int savedErrno = errno;
    // One handler does the program's end. A second signal (a session's end
    // sends SIGTERM, then SIGHUP) is held on this thread while the handler
    // runs (sa_mask); on another thread it waits here until the end is done,
    // so that it cannot end the process while the first still waits for a
    // rewrite in place. Then either ends the process as its signal says.
    int state = kNotEnding;
    if (g_endBySignal.compare_exchange_strong(state, kEnding)) {
        removeTemporaryFiles();
        g_endBySignal = kEnded;
    } else {
        while (g_endBySignal.load() != kEnded)
            temporaries::pauseAMillisecond();
    }
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Delivered as soon as this handler returns, and ends the process the way
    // the signal says. (A fault such as SIGSEGV comes again by itself.)
    ::raise(signal);
    errno = savedErrno;
}

extern "C" void removeTemporaryFilesAtExit()
{
    removeTemporaryFiles();
}

// The signals whose default is to end the process, and which the program does
// not use for anything else; SIGKILL and SIGSTOP cannot be caught, SIGXFSZ is
// ignored (a write past the size limit is an error for the save to report).
std::vector<int> endingSignals()
{
    std::vector<int> signals{SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
                             SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPOLL
    signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGEMT
    signals.push_back(SIGEMT);
#endif
#ifdef SIGLOST
    signals.push_back(SIGLOST);
#endif
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
#endif
    return signals;
}

} // namespace

void setUpProcessSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : endingSignals()) {
        // An ignored signal stays ignored (nohup), and a handler someone else
        // installed (a debugging tool's) stays too.
        struct sigaction current
        {
        };
        if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO)
            || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action
        {
        };
        action.sa_handler = removeTemporaryFilesAndDie;
        sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    temporaries::startRemover();
    static const bool atExit = std::atexit(removeTemporaryFilesAtExit) == 0;
    Q_UNUSED(atExit);
}

} // namespace sumvera

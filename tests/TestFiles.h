#pragma once

#include "Errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <string>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#include <winioctl.h>
#endif

// A temporary folder with helpers to put files of known content in it. A
// helper that cannot do its job fails the running test (and returns an empty
// path), never the whole test program.
class TestFolder
{
public:
    TestFolder()
    {
        if (!m_dir.isValid())
            QTest::qFail("cannot create a temporary folder", __FILE__, __LINE__);
    }

    // A worker stopped as a test ends may hold a file of the folder a moment
    // longer; on Windows the folder cannot go until it lets go.
    ~TestFolder()
    {
        for (int attempt = 0; attempt < 200 && !m_dir.remove(); ++attempt)
            QThread::msleep(50);
    }
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, const QByteArray &content) const
    {
        const QString file = path(name);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            return failed("cannot write", file);
        return file;
    }

    // A file far larger than any test reads to the end: sparse, it reads as
    // zeros and takes no disk space (on NTFS too, once marked so).
    QString sparse(const QString &name, qint64 size) const
    {
        const QString file = path(name);
#ifdef Q_OS_WIN
        const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file).utf16()),
                                          GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return failed("cannot create", file);
        DWORD unused = 0;
        LARGE_INTEGER end{};
        end.QuadPart = size;
        // ERROR_INVALID_FUNCTION: a file system without sparse files (FAT).
        const bool made = (DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr)
                           || GetLastError() == ERROR_INVALID_FUNCTION || GetLastError() == ERROR_NOT_SUPPORTED)
            && SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
        CloseHandle(handle);
        if (!made)
            return failed("cannot create", file);
#else
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
            return failed("cannot create", file);
#endif
        return file;
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

    // Names in the folder, for checking that nothing was left behind.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                            QDir::Name);
    }

private:
    static QString failed(const char *what, const QString &file)
    {
        QTest::qFail(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(what), file)), __FILE__, __LINE__);
        return QString();
    }

    QTemporaryDir m_dir;
};

// The message of the FileError that call() throws, or "<no error>".
inline QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const sumvera::FileError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Deterministic bytes that do not repeat within a block.
inline QByteArray patternBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = static_cast<char>(x);
    }
    return data;
}

#ifdef Q_OS_UNIX
// Runs check() where permission bits count: as this user, or, for root (who
// may read and write anything), in a child process that has given up root for
// the user "nobody". Returns what check() returned, or -1 when no unprivileged
// process could be had. The folder must be open to that user for search.
inline int withoutRoot(const std::function<bool()> &check)
{
    if (::geteuid() != 0)
        return check() ? 1 : 0;
    constexpr uid_t kNobody = 65534;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(77);
        ::_exit(check() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 77)
        return -1;
    return WEXITSTATUS(status);
}
#endif

// Sets a file's modification time well into the past, so that any write now
// moves it, however coarse the file system's clock.
inline bool ageFile(const QString &file)
{
#ifdef Q_OS_UNIX
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0;
#else
    QFile f(file);
    return f.open(QIODevice::ReadWrite)
        && f.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC), QFileDevice::FileModificationTime);
#endif
}

#ifdef Q_OS_WIN
// Wine stands in for Windows in this suite; where it does less than Windows,
// a test says so and skips.
inline bool runningUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#endif

#ifdef Q_OS_WIN
// The name as the wide calls take it, exactly ("\\?\"): no trailing dot or
// space cut off.
inline std::wstring exactWideName(const QString &path)
{
    return L"\\\\?\\" + QDir::toNativeSeparators(QDir::cleanPath(path)).toStdWString();
}
#endif

// A second name for the file (a hard link).
inline bool hardLink(const QString &file, const QString &name)
{
#ifdef Q_OS_UNIX
    return ::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0;
#else
    return CreateHardLinkW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(name).utf16()),
                           reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file).utf16()), nullptr);
#endif
}

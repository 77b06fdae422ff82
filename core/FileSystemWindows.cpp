// The file code for Windows: wide-character names handed over exactly
// ("\\?\" paths), handles, FlushFileBuffers, ReplaceFileW and MoveFileExW,
// Windows error codes turned into the program's own reasons.
#include "FileSystem.h"

#include "Errors.h"
#include "FileSystemPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace sumvera {

bool hasLookalikeName(const QString &)
{
    return false; // names are UTF-16 here, as QString is
}

namespace {

// Not in every SDK's headers.
constexpr DWORD kDiskQuotaExceeded = 1295;

// The reason for a Windows error code: the words the POSIX code uses for the
// same fault, and never the system's English text.
QString windowsReason(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return systemReason(ENOENT);
    case ERROR_DIRECTORY:
        return systemReason(ENOTDIR);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_DELETE_PENDING:
        return systemReason(EACCES);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        return systemReason(EBUSY);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return systemReason(ENOSPC);
    case kDiskQuotaExceeded:
        return QStringLiteral("превышена дисковая квота");
    case ERROR_WRITE_PROTECT:
        return systemReason(EROFS);
    case ERROR_FILE_TOO_LARGE:
        return systemReason(EFBIG);
    case ERROR_FILENAME_EXCED_RANGE:
        return systemReason(ENAMETOOLONG);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return QStringLiteral("такое имя файла Windows не допускает");
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_GEN_FAILURE:
        return systemReason(EIO);
    case ERROR_NOT_READY:
        return QStringLiteral("устройство не готово");
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_BAD_NET_RESP:
        return QStringLiteral("сетевой ресурс стал недоступен");
    case ERROR_CANT_RESOLVE_FILENAME:
        return systemReason(ELOOP);
    case ERROR_TOO_MANY_OPEN_FILES:
        return systemReason(EMFILE);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
        return systemReason(ENOMEM);
    default:
        return QStringLiteral("системная ошибка Windows с кодом %1").arg(code);
    }
}

[[noreturn]] void throwWindowsError(const QString &action, const QString &path, DWORD code)
{
    throwFileError(action, path, windowsReason(code));
}

// The name the wide calls get: absolute, with backslashes and "\\?\" before
// it, so that Windows takes it as it is: no trailing dot or space cut off, no
// "CON" taken for the console, no 260-character limit.
std::wstring widePath(const QString &action, const QString &path)
{
    systemName(action, path); // refuses U+0000
    if (path.isEmpty())
        throwWindowsError(action, path, ERROR_FILE_NOT_FOUND);
    QString full = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (full.startsWith(QLatin1String("\\\\?\\")))
        return full.toStdWString();
    if (full.startsWith(QLatin1String("\\\\")))
        full = QLatin1String("\\\\?\\UNC\\") + full.mid(2);
    else
        full.prepend(QLatin1String("\\\\?\\"));
    return full.toStdWString();
}

class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != INVALID_HANDLE_VALUE; }
    void reset(HANDLE handle)
    {
        close();
        m_handle = handle;
    }
    // Closes now; 0 or the error.
    DWORD close()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle != INVALID_HANDLE_VALUE && !CloseHandle(handle) ? GetLastError() : 0;
    }

private:
    HANDLE m_handle;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What tells one state of a file from another.
struct Stamp
{
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};

    bool fetch(HANDLE handle)
    {
        return GetFileInformationByHandle(handle, &info)
            && GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
            && GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard);
    }
    qint64 size() const { return (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow; }
    bool sameFile(const Stamp &other) const
    {
        return info.dwVolumeSerialNumber == other.info.dwVolumeSerialNumber
            && info.nFileIndexHigh == other.info.nFileIndexHigh && info.nFileIndexLow == other.info.nFileIndexLow;
    }
    bool sameState(const Stamp &other) const
    {
        return sameFile(other) && size() == other.size() && info.nNumberOfLinks == other.info.nNumberOfLinks
            && basic.LastWriteTime.QuadPart == other.basic.LastWriteTime.QuadPart
            && basic.ChangeTime.QuadPart == other.basic.ChangeTime.QuadPart && !standard.DeletePending;
    }
};

// Opens what path names, following links, for reading its attributes only.
HANDLE openForAttributes(const std::wstring &name)
{
    return CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

struct FileSource::Handle
{
    sumvera::Handle file;
    std::wstring name;
    Stamp opened;
};

FileSource::FileSource(const QString &path, const Cancellation *)
    : m_path(path)
    , m_handle(std::make_unique<Handle>())
{
    m_handle->name = widePath(action::kOpen, path);
    // Others may go on reading, writing, renaming or deleting the file; a
    // change shows in checkUnchanged(). Folders open too, to be named as such.
    m_handle->file.reset(CreateFileW(m_handle->name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!m_handle->file)
        throwWindowsError(action::kOpen, path, GetLastError());
    const HANDLE file = m_handle->file.get();
    if (GetFileType(file) != FILE_TYPE_DISK)
        refuseNonRegular(path, false);
    if (!m_handle->opened.fetch(file))
        throwWindowsError(action::kOpen, path, GetLastError());
    if (m_handle->opened.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        refuseNonRegular(path, true);
}

FileSource::~FileSource() = default;

qint64 FileSource::size() const
{
    return m_handle->opened.size();
}

qint64 FileSource::read(char *buffer, qint64 maxSize)
{
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<qint64>(maxSize, 1 << 30));
    if (!ReadFile(m_handle->file.get(), buffer, want, &got, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF)
            return 0;
        throwWindowsError(action::kRead, m_path, error);
    }
    return got;
}

void FileSource::checkUnchanged() const
{
    Stamp now;
    if (!now.fetch(m_handle->file.get()))
        throwWindowsError(action::kRead, m_path, GetLastError());
    // A move or a removal leaves the handle's file as it was: the name must
    // still lead to it.
    Stamp byName;
    const sumvera::Handle named(openForAttributes(m_handle->name));
    if (!now.sameState(m_handle->opened) || !named || !byName.fetch(named.get()) || !byName.sameFile(now))
        throwFileError(action::kRead, m_path, reason::kChangedWhileRead);
}

bool isRegularFile(const QString &action, const QString &path)
{
    const sumvera::Handle file(openForAttributes(widePath(action, path)));
    BY_HANDLE_FILE_INFORMATION info{};
    return file && GetFileType(file.get()) == FILE_TYPE_DISK && GetFileInformationByHandle(file.get(), &info)
        && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Every temporary file a save has created and not yet renamed or removed, so
// that quitting removes it. Windows has no signals to handle; the list is
// only ever read outside a save's own steps.
std::mutex g_temporariesMutex;
std::vector<std::wstring> g_temporaries;

class TemporaryFile
{
public:
    TemporaryFile(const std::wstring &folder, const std::wstring &target)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = folder + L'\\' + temporaryName(target);
            {
                // Listed before it exists, so that no moment leaves it unlisted.
                const std::lock_guard<std::mutex> lock(g_temporariesMutex);
                g_temporaries.push_back(m_name);
            }
            // FILE_SHARE_DELETE: quitting may remove it while a stuck write
            // still holds it.
            m_file.reset(CreateFileW(m_name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
            if (m_file)
                return;
            m_error = GetLastError();
            unlist(); // someone else's file, or none: not ours to remove
            if (m_error != ERROR_FILE_EXISTS && m_error != ERROR_ALREADY_EXISTS)
                break;
        }
        m_name.clear();
    }
    ~TemporaryFile() { remove(); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    DWORD createError() const { return m_error; }
    HANDLE handle() const { return m_file.get(); }
    DWORD close() { return m_file.close(); }
    const std::wstring &name() const { return m_name; }
    // It took the target's place: nothing to remove any more.
    void renamed()
    {
        unlist();
        m_name.clear();
    }
    void remove()
    {
        if (m_name.empty())
            return;
        m_file.close();
        DeleteFileW(m_name.c_str());
        unlist();
        m_name.clear();
    }

private:
    // ".NAME.XXXXXX", or ".sumvera.XXXXXX" where that would be too long a
    // name for the file system.
    static std::wstring temporaryName(const std::wstring &target)
    {
        static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
        std::wstring suffix(6, L'x');
        for (wchar_t &c : suffix)
            c = kLetters[QRandomGenerator::global()->bounded(int(std::size(kLetters) - 1))];
        const std::wstring candidate = L"." + target + L"." + suffix;
        return candidate.size() <= 255 ? candidate : L".sumvera." + suffix;
    }
    void unlist()
    {
        const std::lock_guard<std::mutex> lock(g_temporariesMutex);
        const auto found = std::find(g_temporaries.begin(), g_temporaries.end(), m_name);
        if (found != g_temporaries.end())
            g_temporaries.erase(found);
    }

    std::wstring m_name;
    sumvera::Handle m_file;
    DWORD m_error = 0;
};

// Writes all of data; 0 or the error.
DWORD writeAll(HANDLE file, const QByteArray &data)
{
    for (qsizetype written = 0; written < data.size();) {
        DWORD n = 0;
        const DWORD part = static_cast<DWORD>(std::min<qsizetype>(data.size() - written, 1 << 30));
        if (!WriteFile(file, data.constData() + written, part, &n, nullptr))
            return GetLastError();
        if (n == 0)
            return ERROR_WRITE_FAULT;
        written += n;
    }
    return 0;
}

} // namespace

void replaceFile(const QString &path, const QByteArray &content, Cancellation *cancel)
{
    const std::wstring target = widePath(action::kSave, path);
    const size_t slash = target.find_last_of(L'\\');
    const std::wstring folder = target.substr(0, slash);
    const std::wstring name = target.substr(slash + 1);
    if (name.empty() || name == L"." || name == L"..")
        throwFileError(action::kSave, path, reason::kIsFolder);

    // What stands at the name itself, a link not followed.
    WIN32_FILE_ATTRIBUTE_DATA old{};
    const bool haveOld = GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &old);
    if (!haveOld && GetLastError() != ERROR_FILE_NOT_FOUND)
        throwWindowsError(action::kSave, path, GetLastError());
    // A folder, a junction or a link to a folder: Windows cannot put a file
    // in its place, and the save never writes through it.
    if (haveOld && (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throwFileError(action::kSave, path, reason::kIsFolder);
    const bool oldIsFile = haveOld && !(old.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (oldIsFile) {
        // A checksum file the user protected (read-only, or no right to
        // write it), or one another program holds, refuses to be opened for
        // writing: so it refuses the save, before anything is written.
        if (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            throwWindowsError(action::kSave, path, ERROR_ACCESS_DENIED);
        const Handle probe(CreateFileW(target.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!probe)
            throwWindowsError(action::kSave, path, GetLastError());
    }

    TemporaryFile file(folder, name);
    if (const DWORD error = file.createError())
        throwWindowsError(action::kSave, path, error);
    if (oldIsFile) {
        // ReplaceFileW merges the old file's attributes too, but not every
        // implementation does: given here, they are there either way.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = old.dwFileAttributes
            & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (basic.FileAttributes && !SetFileInformationByHandle(file.handle(), FileBasicInfo, &basic, sizeof basic))
            throwWindowsError(action::kSave, path, GetLastError());
    }
    if (const DWORD error = writeAll(file.handle(), content))
        throwWindowsError(action::kSave, path, error);
    if (!FlushFileBuffers(file.handle()))
        throwWindowsError(action::kSave, path, GetLastError());
    if (const DWORD error = file.close())
        throwWindowsError(action::kSave, path, error);
    if (cancel)
        cancel->enterNoReturn();
    // ReplaceFileW gives the new file what the old one carried (its
    // permissions, attributes, creation time, alternate data streams); a new
    // name, or a link at the name, is replaced by a plain rename.
    const bool replaced =
        oldIsFile ? ReplaceFileW(target.c_str(), file.name().c_str(), nullptr, 0, nullptr, nullptr)
                  : MoveFileExW(file.name().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        const DWORD error = GetLastError();
        file.remove();
        throwWindowsError(action::kSave, path, error);
    }
    file.renamed();
}

void removeTemporaryFiles() noexcept
{
    const std::lock_guard<std::mutex> lock(g_temporariesMutex);
    for (const std::wstring &name : g_temporaries)
        DeleteFileW(name.c_str());
}

namespace {

extern "C" void removeTemporaryFilesAtExit()
{
    removeTemporaryFiles();
}

} // namespace

void setUpProcessSignals()
{
    // A drive with no medium or a lost share is an error for the program to
    // report, not a system dialog.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    static const bool atExit = std::atexit(removeTemporaryFilesAtExit) == 0;
    Q_UNUSED(atExit);
}

} // namespace sumvera

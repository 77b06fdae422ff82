// The file code for Windows: wide-character names handed over exactly
// ("\\?\" paths), handles, FlushFileBuffers, ReplaceFileW and MoveFileExW,
// Windows error codes turned into the program's own reasons.
#include "FileSystem.h"

#include "Errors.h"
#include "FileSystemPlatform.h"
#include "TemporaryFiles.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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
constexpr DWORD kVirusInfected = 225;
constexpr DWORD kVirusDeleted = 226;

// The errors of files a sync program keeps in the cloud (OneDrive and the
// like), from ERROR_CLOUD_FILE_SYNC_ROOT_METADATA_CORRUPT (358) to
// ERROR_CLOUD_FILE_US_MESSAGE_TIMEOUT (475); the codes between them that are
// not the cloud files' (SMB1, virtualization, DAX, ...) are left out.
bool isCloudFileError(DWORD code)
{
    return code == 358 || (code >= 362 && code <= 366) || (code >= 374 && code <= 383 && code != 376)
        || (code >= 386 && code <= 398) || code == 404 || code == 426 || code == 434 || code == 475;
}

// The reason for a Windows error code: the words the POSIX code uses for the
// same fault, and never the system's English text.
QString windowsReason(DWORD code)
{
    if (isCloudFileError(code))
        return QStringLiteral("файл хранится в облаке, и получить его сейчас нельзя (программа синхронизации не "
                              "запущена или нет сети)");
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return systemReason(ENOENT);
    case ERROR_BAD_NETPATH:
        return QStringLiteral("сетевой путь не найден");
    case ERROR_BAD_NET_NAME:
        return QStringLiteral("сетевая папка не найдена");
    case ERROR_NETWORK_ACCESS_DENIED:
        return QStringLiteral("сетевая папка отказала в доступе");
    case ERROR_LOGON_FAILURE:
        return QStringLiteral("сетевая папка не приняла имя пользователя или пароль");
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_NO_NETWORK:
        return QStringLiteral("сеть недоступна");
    case ERROR_SEM_TIMEOUT:
        return systemReason(ETIMEDOUT);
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
        return reason::kBusy;
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        return QStringLiteral("Windows не смогла поставить новый файл на место прежнего");
    case kVirusInfected:
        return QStringLiteral("антивирус нашёл в файле угрозу и не даёт его открыть");
    case kVirusDeleted:
        return QStringLiteral("антивирус удалил файл как опасный");
    case ERROR_CANT_ACCESS_FILE:
        return QStringLiteral("Windows не может открыть этот файл (ссылка или облачный файл, который недоступен)");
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
    case ERROR_BAD_DEV_TYPE:
        return reason::kNotRegular;
    case ERROR_CRC:
    case ERROR_NOACCESS: // what Wine gives for EIO from a rename on its Z: drive
    case ERROR_DISK_OPERATION_FAILED:
    case ERROR_IO_DEVICE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_GEN_FAILURE:
        return systemReason(EIO);
    case ERROR_NOT_READY:
        return QStringLiteral("устройство не готово");
    case ERROR_FILE_INVALID:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
        return QStringLiteral("диск, на котором лежит файл, отключён");
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_BAD_NET_RESP:
    case ERROR_CONNECTION_ABORTED:
        return reason::kConnectionLost;
    case ERROR_CANT_RESOLVE_FILENAME:
        return systemReason(ELOOP);
    case ERROR_TOO_MANY_OPEN_FILES:
        return systemReason(EMFILE);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_WORKING_SET_QUOTA:
        return systemReason(ENOMEM);
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        return systemReason(ENOTSUP);
    case ERROR_INVALID_PARAMETER:
        return systemReason(EINVAL);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return systemReason(EEXIST);
    case ERROR_NOT_SAME_DEVICE:
        return systemReason(EXDEV);
    case ERROR_DIR_NOT_EMPTY:
        return systemReason(ENOTEMPTY);
    case ERROR_OPERATION_ABORTED:
        return QStringLiteral("действие прервано");
    case ERROR_FILE_CORRUPT:
    case ERROR_DISK_CORRUPT:
        return QStringLiteral("файловая система на диске повреждена");
    default:
        return QStringLiteral("системная ошибка Windows с кодом %1").arg(code);
    }
}

[[noreturn]] void throwWindowsError(const QString &action, const QString &path, DWORD code)
{
    throwFileError(action, path, windowsReason(code));
}

// A colon past the drive ("file.txt:s") names a data stream inside a file
// to Windows: the save would write into a stream and leave an empty file.
const QString kColonInName =
    QStringLiteral("в имени есть двоеточие, а Windows прочла бы его как поток данных внутри файла");

// The name the wide calls get: absolute, with backslashes and "\\?\" before
// it, so that Windows takes it as it is: no trailing dot or space cut off, no
// "CON" taken for the console, no 260-character limit. "." and ".." are
// resolved here, by the name alone (GetFullPathNameW would also cut trailing
// dots and spaces). Device paths ("\\.\PhysicalDrive0") and data streams
// are refused before any call.
std::wstring widePath(const QString &action, const QString &path)
{
    systemName(action, path); // refuses U+0000
    if (path.isEmpty())
        throwWindowsError(action, path, ERROR_FILE_NOT_FOUND);
    const QString native = QDir::toNativeSeparators(path);
    const auto startsWith = [&](const char *prefix, int at = 0) {
        return native.mid(at).startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    const auto isDrive = [&](int at) {
        return native.size() >= at + 3 && native[at].isLetter() && native[at].unicode() < 128
            && native[at + 1] == QLatin1Char(':') && native[at + 2] == QLatin1Char('\\');
    };
    QString full;
    int rootLength = 0; // "C:\" or "\\server\share\": no colon check there
    if (startsWith("\\\\?\\")) {
        // Taken as given. Only a drive, a share or a volume names a file.
        if (isDrive(4))
            rootLength = 7;
        else if (startsWith("UNC\\", 4))
            rootLength = 8;
        else if (startsWith("Volume{", 4) && native.indexOf(QLatin1Char('\\'), 4) > 0)
            rootLength = int(native.indexOf(QLatin1Char('\\'), 4)) + 1; // the volume without its "\" is a device
        else
            throwFileError(action, path, reason::kNotRegular);
        full = native;
    } else if (startsWith("\\\\.\\") || startsWith("\\??\\")) {
        throwFileError(action, path, reason::kNotRegular);
    } else {
        QString absolute = path;
        if (!isDrive(0) && !startsWith("\\\\")) {
            // Relative to the current folder, or to its drive's root ("\x").
            const QString current = QDir::toNativeSeparators(QDir::currentPath());
            if (native.startsWith(QLatin1Char('\\')))
                absolute = current.left(2) + native;
            else if (native.size() >= 2 && native[1] == QLatin1Char(':'))
                absolute = QFileInfo(path).absoluteFilePath(); // "C:x", relative to that drive's own folder
            else
                absolute = current + QLatin1Char('\\') + native;
        }
        full = QDir::toNativeSeparators(QDir::cleanPath(absolute));
        if (full.startsWith(QLatin1String("\\\\"))) {
            full = QLatin1String("\\\\?\\UNC\\") + full.mid(2);
            rootLength = 8;
        } else {
            full.prepend(QLatin1String("\\\\?\\"));
            rootLength = 7;
        }
    }
    if (full.indexOf(QLatin1Char(':'), rootLength) >= 0)
        throwFileError(action, path, kColonInName);
    return full.toStdWString();
}

// The name as the user knows it, without the "\\?\" the calls take.
QString shownName(const std::wstring &name)
{
    QString shown = QString::fromStdWString(name);
    if (shown.startsWith(QLatin1String("\\\\?\\UNC\\"), Qt::CaseInsensitive))
        return QLatin1String("\\\\") + shown.mid(8);
    if (shown.startsWith(QLatin1String("\\\\?\\")))
        return shown.mid(4);
    return shown;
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

namespace {

// Errors by which another program that holds the file for a moment (an
// antivirus, the search indexer, a backup or sync tool, often just after the
// program closed the file) refuses a call.
bool heldForAMoment(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
        || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Calls attempt (which returns 0 or an error) until it succeeds or fails for
// another reason than a moment's hold, waiting 25, 50, ... 250 ms between the
// tries, 1.4 s in all, as SQLite does. A cancel ends the waiting where one is
// still allowed (Cancelled). Returns 0 or the last error.
template<typename Attempt>
DWORD retryWhileHeld(Attempt attempt, const Cancellation *cancel, bool (*worthRetrying)(DWORD) = heldForAMoment)
{
    constexpr int kRetries = 10;
    constexpr DWORD kStepMs = 25;
    for (int retry = 1;; ++retry) {
        const DWORD error = attempt();
        if (!error || !worthRetrying(error) || retry > kRetries)
            return error;
        for (int step = 0; step < retry; ++step) {
            if (cancel && cancel->requested())
                throw Cancelled();
            Sleep(kStepMs);
        }
    }
}

// Opens file as CreateFileW does, tried again while another program holds it
// for a moment; 0 or the error.
DWORD openWhileHeld(Handle &file, const std::wstring &name, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                    const Cancellation *cancel)
{
    return retryWhileHeld(
        [&]() -> DWORD {
            file.reset(CreateFileW(name.c_str(), access, share, nullptr, disposition, flags, nullptr));
            return file ? 0 : GetLastError();
        },
        cancel);
}

} // namespace

FileSource::FileSource(const QString &path, const Cancellation *cancel)
    : m_path(path)
    , m_handle(std::make_unique<Handle>())
{
    m_handle->name = widePath(action::kOpen, path);
    // Others may go on reading, writing, renaming or deleting the file; a
    // change shows in checkUnchanged(). Folders open too, to be named as such.
    // A file another program holds for a moment (an antivirus scanning it)
    // is tried again, as the save does.
    if (const DWORD error = openWhileHeld(m_handle->file, m_handle->name, GENERIC_READ, kShareAll, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, cancel))
        throwWindowsError(action::kOpen, path, error);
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

void requireSpareDescriptors(const QString &)
{
    // Handles have no small per-process limit that the dialog could meet.
}

bool isRegularFile(const QString &action, const QString &path)
{
    const sumvera::Handle file(openForAttributes(widePath(action, path)));
    BY_HANDLE_FILE_INFORMATION info{};
    return file && GetFileType(file.get()) == FILE_TYPE_DISK && GetFileInformationByHandle(file.get(), &info)
        && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFolder(const QString &action, const QString &path)
{
    const sumvera::Handle file(openForAttributes(widePath(action, path)));
    BY_HANDLE_FILE_INFORMATION info{};
    return file && GetFileInformationByHandle(file.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// The letters of a temporary name's suffix: one case, as Windows' names do
// not tell letter case apart.
constexpr wchar_t kTemporaryLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";

// The new content goes into a file beside the target, on the list the
// program's end removes; it is removed again unless it took the target's
// place or is the user's to keep.
class TemporaryFile
{
public:
    TemporaryFile(const std::wstring &folder, const std::wstring &target, const Cancellation *cancel)
    {
        if (!m_place) {
            m_error = ERROR_TOO_MANY_OPEN_FILES;
            return;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = folder + L'\\' + temporaryName(target, 255, kTemporaryLetters);
            wchar_t *listed = m_place->name().path;
            const size_t room = std::size(m_place->name().path);
            if (m_name.size() >= room) {
                m_error = ERROR_FILENAME_EXCED_RANGE;
                break;
            }
            std::wmemcpy(listed, m_name.c_str(), m_name.size() + 1);
            // FILE_SHARE_DELETE: quitting may remove it while a stuck write
            // still holds it.
            const bool ran = m_place->createUnlessEnding([&] {
                m_error = openWhileHeld(m_file, m_name, GENERIC_WRITE, FILE_SHARE_DELETE, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, cancel);
                return m_error == 0;
            });
            if (!ran) {
                m_error = ERROR_OPERATION_ABORTED; // the program is ending
                break;
            }
            if (!m_error)
                return;
            if (m_error != ERROR_FILE_EXISTS && m_error != ERROR_ALREADY_EXISTS)
                break; // someone else's file, or none: not ours to remove
        }
        m_place.unlist();
        m_name.clear();
    }
    ~TemporaryFile() { remove(); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    DWORD createError() const { return m_error; }
    HANDLE handle() const { return m_file.get(); }
    DWORD close() { return m_file.close(); }
    const std::wstring &name() const { return m_name; }
    // It took the target's place, or is the user's now: nothing to remove
    // any more.
    void handedOver()
    {
        m_place.unlist();
        m_name.clear();
    }
    // Holds the only copy of the new content: the program's end must not
    // remove it, not even while the save goes on trying to put it in place.
    void keep() { m_place.unlist(); }
    void remove()
    {
        if (m_name.empty())
            return;
        m_file.close();
        DeleteFileW(m_name.c_str());
        m_place.unlist();
        m_name.clear();
    }

private:
    temporaries::ListedPlace m_place;
    std::wstring m_name;
    sumvera::Handle m_file;
    DWORD m_error = 0;
};

// Writes all of data where the file's position stands; 0 or the error.
DWORD writeAllHere(HANDLE file, const QByteArray &data)
{
    return DWORD(writeAll(data, ERROR_WRITE_FAULT, [&](const char *from, qint64 count, qint64, long &error) -> qint64 {
        DWORD n = 0;
        if (!WriteFile(file, from, static_cast<DWORD>(std::min<qint64>(count, 1 << 30)), &n, nullptr)) {
            error = long(GetLastError());
            return -1;
        }
        return n;
    }));
}

// Reads the file from its start, up to limit bytes, 4 KiB a read; 0 or the
// error.
DWORD readAllFromStart(HANDLE file, qint64 limit, QByteArray &data)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return GetLastError();
    // Each read follows the one before: the offset is where the file stands.
    return DWORD(readFromStart(limit, data, [&](char *into, qint64 count, qint64, long &error) -> qint64 {
        DWORD got = 0;
        if (!ReadFile(file, into, static_cast<DWORD>(std::min<qint64>(count, 4096)), &got, nullptr)) {
            const DWORD code = GetLastError();
            if (code == ERROR_HANDLE_EOF)
                return 0;
            error = long(code);
            return -1;
        }
        return got;
    }));
}

// The temporary file is read back before it may take the old file's place.
// The read goes through the cache the write just filled, so it sees what
// this machine's file system and the filters above it took in: it catches a
// write that a filter or a network redirector reported done but dropped or
// changed, not data that a disk or a server loses after acknowledging the
// flush. Worth its one more open (and the scan an antivirus may make of a
// file of one line): it is the only check of a write that claimed success.
const QString kWrittenDiffers =
    QStringLiteral("записанное на диск не совпало с сохраняемой строкой (диск или сетевая папка её не сохранили)");

DWORD verifyContent(const std::wstring &name, const QByteArray &content, bool *differs)
{
    *differs = false;
    Handle file;
    if (const DWORD error = openWhileHeld(file, name, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                          nullptr))
        return error;
    QByteArray read;
    if (const DWORD readError = readAllFromStart(file.get(), content.size() + 1, read))
        return readError;
    *differs = read != content;
    return file.close();
}

// A file open for a rewrite in place.
class WindowsInPlaceFile : public temporaries::InPlaceFile
{
public:
    explicit WindowsInPlaceFile(HANDLE file)
        : m_file(file)
    {
    }
    long readFromStart(qint64 limit, QByteArray &data) override
    {
        return long(readAllFromStart(m_file, limit, data));
    }
    long writeWhole(const QByteArray &data) override
    {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(m_file, start, nullptr, FILE_BEGIN))
            return long(GetLastError());
        if (const DWORD error = writeAllHere(m_file, data))
            return long(error);
        if (!SetEndOfFile(m_file) || !FlushFileBuffers(m_file))
            return long(GetLastError());
        return 0;
    }
    QString reason(long error) const override { return windowsReason(DWORD(error)); }

private:
    HANDLE m_file;
};

// Renames from to to; 0 or the error. Write-through: the rename is on the
// disk when the call returns.
DWORD moveFile(const std::wstring &from, const std::wstring &to, DWORD flags)
{
    return MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
}

// Whether something stands at name: the system says so, or says there is
// nothing, or cannot tell (a share that did not answer: any other error, kept
// in *why).
enum class Presence { Present, Absent, Unknown };
Presence presence(const std::wstring &name, DWORD *why = nullptr)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data))
        return Presence::Present;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return Presence::Absent;
    if (why)
        *why = error;
    return Presence::Unknown;
}

void removeWhileHeld(const std::wstring &name)
{
    retryWhileHeld([&]() -> DWORD { return DeleteFileW(name.c_str()) ? 0 : GetLastError(); }, nullptr);
}

// A name beside target that nothing has yet, in the temporary file's form.
std::wstring unusedName(const std::wstring &folder, const std::wstring &target)
{
    std::wstring name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + L'\\' + temporaryName(target, 255, kTemporaryLetters);
        if (presence(name) == Presence::Absent)
            break;
    }
    return name;
}

// ReplaceFileW failed with error. What happens next is decided by the names
// that exist now, not by the error code alone (a file system driver may not
// keep to the contract): where the old file left its name, the new file
// takes it, or else the old one is put back; what cannot be put right is
// left under names the message gives, each checked to exist, and none of
// them is removed at the program's end. Returns when the save is done.
void settleFailedReplace(const QString &path, const QByteArray &content, const std::wstring &target,
                                      const std::wstring &name, TemporaryFile &file, const std::wstring &backup,
                                      DWORD error)
{
    DWORD unknownWhy = 0;
    const Presence atTarget = presence(target, &unknownWhy);
    if (atTarget == Presence::Present) {
        // The new file took the name after all (a reply lost on the way
        // back from a share), as its content shows ...
        bool differs = true;
        if (presence(file.name()) == Presence::Absent && !verifyContent(target, content, &differs) && !differs) {
            file.handedOver();
            removeWhileHeld(backup);
            return;
        }
        // ... or the old file stands (both names kept: 1176, or 1175 to the
        // end).
        file.remove();
        throwWindowsError(action::kSave, path, error);
    }
    // The name is free (or cannot be checked): the temporary file may hold
    // the only copy of the new line, and the backup the only copy of the old
    // one. Files are renamed only where the names are known.
    file.keep();
    DWORD moveError = error;
    if (atTarget == Presence::Absent && presence(file.name()) == Presence::Present) {
        moveError = retryWhileHeld([&] { return moveFile(file.name(), target, 0); }, nullptr);
        if (!moveError) {
            file.handedOver();
            removeWhileHeld(backup);
            return;
        }
    }
    if (atTarget == Presence::Absent && presence(backup) == Presence::Present
        && !retryWhileHeld([&] { return moveFile(backup, target, 0); }, nullptr)) {
        file.remove(); // the old file is back at its name; the save failed
        throwWindowsError(action::kSave, path, moveError);
    }
    const QString shown = QString::fromStdWString(name);
    const Presence oldKept = presence(backup, &unknownWhy);
    const Presence newKept = presence(file.name(), &unknownWhy);
    QString where;
    if (atTarget == Presence::Unknown || oldKept == Presence::Unknown || newKept == Presence::Unknown)
        where = QStringLiteral("Какие файлы остались, проверить не удалось (%4). Прежняя строка может быть в файле "
                               "«%1», новая — в файле «%2»: переименуйте нужный из них в «%3»")
                    .arg(shownName(backup), shownName(file.name()), shown, windowsReason(unknownWhy));
    else if (oldKept == Presence::Present && newKept == Presence::Present)
        where = QStringLiteral("Прежняя строка осталась в файле «%1», а новая сохранена в файле «%2»: переименуйте "
                               "нужный из них в «%3»")
                    .arg(shownName(backup), shownName(file.name()), shown);
    else if (newKept == Presence::Present)
        where = QStringLiteral("Прежнего файла больше нет, а новая строка сохранена в файле «%1»: переименуйте его в "
                               "«%2»")
                    .arg(shownName(file.name()), shown);
    else if (oldKept == Presence::Present)
        where = QStringLiteral("Прежняя строка осталась в файле «%1»: переименуйте его в «%2»")
                    .arg(shownName(backup), shown);
    else
        where = QStringLiteral("Ни прежней, ни новой строки под известными программе именами нет");
    file.handedOver(); // the user's now, whatever it holds
    throw FileError(QStringLiteral("Не удалось сохранить файл «%1»: %2. %3").arg(path, windowsReason(moveError), where));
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
    if (!haveOld && GetLastError() == ERROR_PATH_NOT_FOUND)
        throwFileError(action::kSave, path, missingFolder(path));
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
        Handle probe;
        if (const DWORD error = openWhileHeld(probe, target, GENERIC_READ | GENERIC_WRITE | DELETE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                              FILE_FLAG_OPEN_REPARSE_POINT, cancel))
            throwWindowsError(action::kSave, path, error);
        // A file with several names keeps them all: rewritten in place. A
        // replace would give this name a new file and leave the old line
        // under the others.
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(probe.get(), &info) && info.nNumberOfLinks > 1
            && ((qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow) <= kMaxInPlaceBytes) {
            // Every name shows the new line; put back as it was if that
            // fails.
            WindowsInPlaceFile file(probe.get());
            temporaries::rewriteInPlace(file, path, content, kMaxInPlaceBytes, cancel);
            if (const DWORD closeError = probe.close())
                throwWindowsError(action::kSave, path, closeError);
            return;
        }
    }

    TemporaryFile file(folder, name, cancel);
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
    if (const DWORD error = writeAllHere(file.handle(), content))
        throwWindowsError(action::kSave, path, error);
    if (!FlushFileBuffers(file.handle()))
        throwWindowsError(action::kSave, path, GetLastError());
    if (const DWORD error = file.close())
        throwWindowsError(action::kSave, path, error);
    bool differs = false;
    if (const DWORD error = verifyContent(file.name(), content, &differs))
        throwWindowsError(action::kSave, path, error);
    if (differs)
        throwFileError(action::kSave, path, kWrittenDiffers);

    // The point of no return is each call that puts the new file in place;
    // one that fails and changes nothing (another program holds the file)
    // lets a cancel stop the save again while it waits to try once more.
    const auto committed = [cancel](DWORD error, bool changedNothing) {
        if (cancel && error && changedNothing)
            cancel->leaveNoReturn();
        return error;
    };
    // A new name, or a link at the name, is replaced by a plain rename.
    const auto move = [&]() -> DWORD { return moveFile(file.name(), target, MOVEFILE_REPLACE_EXISTING); };
    if (!oldIsFile) {
        const DWORD error = retryWhileHeld(
            [&]() -> DWORD {
                if (cancel)
                    cancel->enterNoReturn();
                return committed(move(), true);
            },
            cancel);
        if (error) {
            file.remove();
            throwWindowsError(action::kSave, path, error);
        }
        file.handedOver();
        return;
    }
    // ReplaceFileW gives the new file what the old one carried (its
    // permissions, attributes, creation time, alternate data streams). With
    // a backup name its contract leaves no name unknown: 1176 keeps both
    // files under their own names, 1177 leaves the old one under the backup
    // name.
    const std::wstring backup = unusedName(folder, name);
    // From the first ReplaceFileW on, the new file may be the only copy of
    // either line that the end of the program could reach (a 1176 that lost
    // the old file, then the wait for a retry): it leaves the list, and the
    // end leaves it where it is.
    file.keep();
    const DWORD error = retryWhileHeld(
        [&]() -> DWORD {
            if (cancel)
                cancel->enterNoReturn();
            const DWORD replaceError =
                ReplaceFileW(target.c_str(), file.name().c_str(), backup.c_str(), 0, nullptr, nullptr) ? 0
                                                                                                        : GetLastError();
            // Whether a cancel may still stop the save is decided by the
            // names, not by the code: the new file and the old one each
            // where they were, and nothing at the backup name (1176 by the
            // contract; a reply lost on its way back from a share may hide a
            // replace that was done).
            return committed(replaceError, replaceError && presence(file.name()) == Presence::Present
                                               && presence(target) == Presence::Present
                                               && presence(backup) == Presence::Absent);
        },
        cancel, [](DWORD e) { return heldForAMoment(e) || e == ERROR_UNABLE_TO_MOVE_REPLACEMENT; });
    if (!error) {
        file.handedOver();
        removeWhileHeld(backup);
        return;
    }
    settleFailedReplace(path, content, target, name, file, backup, error);
}

namespace temporaries {

void removeFile(const Name &name) noexcept
{
    DeleteFileW(name.path);
}

long long monotonicNs() noexcept
{
    return static_cast<long long>(GetTickCount64()) * 1'000'000;
}

void pauseAMillisecond() noexcept
{
    Sleep(1);
}

// Windows has no signals that end a process to keep off a thread.
SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;

} // namespace temporaries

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

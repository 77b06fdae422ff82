#pragma once

#include "Task.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Everything the program asks of the file system. On POSIX systems
// (FileSystemPosix.cpp) it works with descriptors directly: regular files
// only, atomic replacement, checked fsync. On Windows (FileSystemWindows.cpp)
// with handles and wide names passed exactly, FlushFileBuffers and
// ReplaceFileW with a backup name. What the two share (TemporaryFiles.cpp):
// the list of temporary files removed on every way out, the end of the
// program, the rewrite in place. Elsewhere (FileSystemPortable.cpp) it falls
// back on QFile and QSaveFile, without a list, an end or a rewrite in place.

namespace sumvera {

// The bytes the system gets for path. Throws FileError, naming action, for a
// path that cannot be passed on exactly: one holding U+0000 (the system would
// cut the name there and act on another file), or one whose name is not UTF-8
// and shows as U+FFFD while another name reads the same. Every name the
// program hands to the system comes through here.
QByteArray systemName(const QString &action, const QString &path);

// A data file opened for one sequential read from start to end. Other
// processes may go on reading and writing it meanwhile. Only regular files are
// accepted: a pipe or a device could block forever or never end.
class FileSource
{
public:
    // Throws FileError when the file cannot be opened or is not a regular
    // file. A read interrupted again and again gives up once cancel is
    // requested.
    explicit FileSource(const QString &path, const Cancellation *cancel = nullptr);
    ~FileSource();

    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    // The size when the file was opened (some files, such as those of sysfs,
    // claim more than they hold: reading goes on to the end regardless).
    qint64 size() const;

    // Reads up to maxSize bytes; returns 0 at the end. Throws FileError, or
    // Cancelled.
    qint64 read(char *buffer, qint64 maxSize);

    // Throws FileError when the file was changed, moved or linked since it was
    // opened: its size, modification or change time differ.
    void checkUnchanged() const;

    const QString &path() const { return m_path; }

private:
    struct Handle;
    QString m_path;
    std::unique_ptr<Handle> m_handle;
};

// Whether path names a regular file (following symbolic links); folders and
// everything else are no file here. Throws FileError, naming action, only for
// a name that cannot be passed on exactly.
bool isRegularFile(const QString &action, const QString &path);

// Whether path names a folder (following symbolic links, "sub/.." included).
// Throws FileError, naming action, only for a name that cannot be passed on
// exactly.
bool isFolder(const QString &action, const QString &path);

// Replaces the file at path with content, atomically: a new file is written
// and flushed beside it and put in the old file's place, so that the old
// file stays whole when anything fails. On POSIX the new file is given the
// old one's permissions, group and extended attributes (what the file system
// can hold of them) and renamed over it; on Windows ReplaceFileW carries
// them over. A symbolic link at path is replaced, never followed; a regular
// file the user may not write is refused. A file with several names (hard
// links) of up to 1 MiB, and on POSIX one whose folder takes no new file or
// refuses the rename (read-only, full, sticky), is rewritten in place
// instead, and put back when that fails. On POSIX an operation that would
// leave the process almost no free descriptors is refused. Throws FileError,
// or Cancelled when the cancel came before the old file was touched.
void replaceFile(const QString &path, const QByteArray &content, Cancellation *cancel = nullptr);

// A rewrite in place that failed, and whose undo failed too: the file now
// holds neither the old content nor the new. The old content comes along, so
// that the user can be shown what to put back.
class DamagedFileError : public FileError
{
public:
    DamagedFileError(const QString &path, const QString &reason, const QString &restoreReason, QByteArray oldContent);
    const QByteArray &oldContent() const { return m_oldContent; }

private:
    QByteArray m_oldContent;
};

// For the program's end (the window's, an exit, a handled signal): waits,
// only on the first call, 1.8 s at most for temporary files being created
// and 30 s at most for a rewrite in place under way (whose thread a stalled
// write keeps in the kernel that long anyway); removes every temporary file a
// save has created and not yet renamed or removed (on POSIX on a thread of
// its own, the whole end taking 2 s at most unless a rewrite was under way);
// and lets no save create
// one, or begin a rewrite in place, any more. Safe in a signal handler, on
// any thread. (The QFile fallback keeps no list: nothing to do there.)
void removeTemporaryFiles() noexcept;

// For the program's start: a write beyond the file size limit fails with an
// error instead of killing the process (SIGXFSZ), and every signal that
// would end the process removes the temporary files of a save under way
// before the process ends as the signal says (unless the signal is ignored
// already, as nohup does for SIGHUP, or handled by someone else). An exit()
// removes them too; on Windows, so does the end of the user's session.
void setUpProcessSignals();

// Throws FileError, «Не удалось <what>: открыто слишком много файлов», when
// the process could not open a few more descriptors at the moment (POSIX;
// nothing elsewhere). For work in which a missing descriptor ends the
// process rather than failing (GLib aborts when a new thread's event loop
// gets no pipe: the first file dialog starts one).
void requireSpareDescriptors(const QString &what);

// The path of local file name bytes (from a dropped URL, say), or nothing
// when the bytes are not UTF-8, and so not a name the program can pass on
// exactly. pathFromNameBytes throws FileError for those instead.
std::optional<QString> decodeNameBytes(const QByteArray &bytes);
QString pathFromNameBytes(const QByteArray &bytes);

} // namespace sumvera

#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// Everything the program asks of the file system. On POSIX systems it works
// with descriptors directly (regular files only, atomic replacement, checked
// fsync); elsewhere it falls back on QFile and QSaveFile.

namespace sumvera {

// A data file opened for one sequential read from start to end. Other
// processes may go on reading and writing it meanwhile. Only regular files are
// accepted: a pipe or a device could block forever or never end.
class FileSource
{
public:
    // Throws FileError when the file cannot be opened or is not a regular file.
    explicit FileSource(const QString &path);
    ~FileSource();

    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    // The size when the file was opened (some files, such as those of sysfs,
    // claim more than they hold: reading goes on to the end regardless).
    qint64 size() const;

    // Reads up to maxSize bytes; returns 0 at the end. Throws FileError.
    qint64 read(char *buffer, qint64 maxSize);

    // Throws FileError when the file was changed since it was opened: its
    // size, modification or change time differ.
    void checkUnchanged() const;

    const QString &path() const { return m_path; }

private:
    struct Handle;
    QString m_path;
    std::unique_ptr<Handle> m_handle;
};

// Whether path names a regular file (following symbolic links); folders and
// everything else are no file here.
bool isRegularFile(const QString &path);

// Replaces the file at path with content, atomically: a new file is written
// and synced beside it and renamed over the old name, so that the old file
// stays whole when anything fails. A symbolic link at path is replaced, never
// followed. Where no new file can be created in the folder (the folder is
// read-only but the file is not), an existing regular file is rewritten in
// place instead. Throws FileError, or Cancelled when cancel is set before the
// new file takes the old one's place.
void replaceFile(const QString &path, const QByteArray &content, const std::atomic<bool> *cancel = nullptr);

// Throws FileError when path cannot name exactly the file it shows: a name
// that is not valid UTF-8 reads as U+FFFD, and the text then names another
// file or none. Cheap unless path holds U+FFFD.
void checkExactName(const QString &action, const QString &path);

// The path of local file name bytes (from a dropped URL, say), or nothing
// when the bytes are not UTF-8, and so not a name the program can pass on
// exactly. pathFromNameBytes throws FileError for those instead.
std::optional<QString> decodeNameBytes(const QByteArray &bytes);
QString pathFromNameBytes(const QByteArray &bytes);

// Lets a write beyond the file size limit fail with an error instead of
// killing the process (SIGXFSZ). Call once at start-up.
void ignoreFileSizeSignal();

} // namespace sumvera

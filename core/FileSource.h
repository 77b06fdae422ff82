#pragma once

#include <QFile>
#include <QString>

namespace sumvera {

// A data file opened for one sequential read from start to end. Other
// processes may go on reading and writing it meanwhile. Only regular files are
// accepted: a pipe or a device could block forever or never end.
class FileSource
{
public:
    // Throws FileError when the file cannot be opened or is not a regular file.
    explicit FileSource(const QString &path);

    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    // The size when the file was opened.
    qint64 size() const { return m_size; }

    // Reads up to maxSize bytes; returns 0 at the end. Throws FileError.
    qint64 read(char *buffer, qint64 maxSize);

    const QString &path() const { return m_path; }

private:
    QString m_path;
    QFile m_file;
    qint64 m_size = 0;
};

} // namespace sumvera

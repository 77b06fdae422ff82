// The file code for systems without POSIX calls: QFile and QSaveFile. It is
// compiled and tried on POSIX systems too (SUMVERA_PORTABLE_FILES).
#include "FileSystem.h"

#include "Errors.h"
#include "FileSystemPlatform.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sumvera {

bool hasLookalikeName(const QString &)
{
    return false; // file names are UTF-16 here, and every one of them is a QString
}


struct FileSource::Handle
{
    QFile file;
    qint64 size = 0;
    QDateTime modified;
    const Cancellation *cancel = nullptr;
};

FileSource::FileSource(const QString &path, const Cancellation *cancel)
    : m_path(path)
    , m_handle(std::make_unique<Handle>())
{
    systemName(action::kOpen, path);
    m_handle->cancel = cancel;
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

void requireSpareDescriptors(const QString &)
{
    // Not checked by the QFile fallback.
}

bool isRegularFile(const QString &action, const QString &path)
{
    systemName(action, path);
    return QFileInfo(path).isFile();
}

bool isFolder(const QString &action, const QString &path)
{
    systemName(action, path);
    return QFileInfo(path).isDir();
}

void replaceFile(const QString &path, const QByteArray &content, Cancellation *cancel)
{
    systemName(action::kSave, path);
    const QFileInfo info(path);
    if (info.isDir())
        throwFileError(action::kSave, path, reason::kIsFolder);
    QSaveFile file(path);
    // Unbuffered, so that every failed write shows here rather than in commit().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwFileError(action::kSave, path, file.errorString());
    for (qint64 written = 0; written < content.size();) {
        const qint64 n = file.write(content.constData() + written, content.size() - written);
        if (n <= 0)
            throwFileError(action::kSave, path, file.errorString());
        written += n;
    }
    if (cancel)
        cancel->enterNoReturn();
    if (!file.commit())
        throwFileError(action::kSave, path, file.errorString());
}

void removeTemporaryFiles() noexcept
{
    // QSaveFile removes its own file whenever it is not committed.
}

void setUpProcessSignals()
{
}


} // namespace sumvera

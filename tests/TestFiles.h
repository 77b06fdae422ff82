#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// A temporary folder with helpers to put files of known content in it.
class TestFolder
{
public:
    TestFolder() { QVERIFY2(m_dir.isValid(), "cannot create a temporary folder"); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, const QByteArray &content) const
    {
        const QString file = path(name);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // A file far larger than any test reads to the end: sparse, it reads as
    // zeros and takes no disk space.
    QString sparse(const QString &name, qint64 size) const
    {
        const QString file = path(name);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
            qFatal("cannot create %s", qPrintable(file));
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
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name); }

private:
    QTemporaryDir m_dir;
};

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

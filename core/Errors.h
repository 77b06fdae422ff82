#pragma once

#include <QString>

#include <exception>

namespace sumvera {

// A file operation that failed. The message is meant for the user: it is in
// Russian and names the file together with the system's reason.
class FileError : public std::exception
{
public:
    explicit FileError(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Thrown when the user stopped a long operation; it is not an error and
// nothing is shown for it.
class Cancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// "Не удалось <action> «<file>»: <reason>".
[[noreturn]] void throwFileError(const QString &action, const QString &fileName, const QString &reason);

} // namespace sumvera

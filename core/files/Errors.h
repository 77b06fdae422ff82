#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace sumvera {

// A file operation that failed. The message is meant for the user: it is in
// Russian and names the file together with the reason.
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

// What the program was doing, as the start of an error message says it:
// "Не удалось <action> «<file>»: <reason>".
namespace action {
inline const QString kOpen = QStringLiteral("открыть файл");
inline const QString kRead = QStringLiteral("прочитать файл");
inline const QString kSave = QStringLiteral("сохранить файл");
} // namespace action

// Reasons of the program's own, in the same words wherever they occur.
namespace reason {
inline const QString kIsFolder = QStringLiteral("это папка, а не файл");
inline const QString kNotRegular = QStringLiteral("это не обычный файл (канал, сокет или устройство)");
inline const QString kChangedWhileRead = QStringLiteral("файл изменился или был перемещён, пока его читали");
inline const QString kInexactName =
    QStringLiteral("имя файла записано не в UTF-8 и не может быть передано точно; переименуйте файл");
inline const QString kBusy = QStringLiteral("файл занят другой программой");
inline const QString kTooManyFiles = QStringLiteral("открыто слишком много файлов");
inline const QString kConnectionLost = QStringLiteral("сетевой ресурс или диск стал недоступен");
inline const QString kNulInName =
    QStringLiteral("в пути есть нулевой знак (U+0000), такое имя нельзя передать системе");
} // namespace reason

// A save whose folder is not there: «папки «…» нет», the folder as path
// names it (the part before its last separator), rather than the system's
// «нет такого файла или папки», which would seem to speak of the file saved.
QString missingFolder(const QString &path);

// The reason for a system error code (errno), in Russian for every code;
// codes the program has no words for are named by their number.
QString systemReason(int errorCode);

[[noreturn]] void throwFileError(const QString &action, const QString &fileName, const QString &reason);
[[noreturn]] void throwSystemError(const QString &action, const QString &fileName, int errorCode);

} // namespace sumvera

#include "Errors.h"

namespace sumvera {

FileError::FileError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

void throwFileError(const QString &action, const QString &fileName, const QString &reason)
{
    throw FileError(QStringLiteral("Не удалось %1 «%2»: %3").arg(action, fileName, reason));
}

} // namespace sumvera

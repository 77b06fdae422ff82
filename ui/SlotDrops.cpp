#include "SlotDrops.h"

#include "FileSystem.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace {

// The name of the one local file a drop carries, as the bytes the file
// system has it: a name that is not UTF-8 survives only in that form.
std::optional<QByteArray> droppedName(const QMimeData *mime)
{
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QUrl &url = urls.first();
    QByteArray name = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const bool remoteHost = !url.host().isEmpty() && url.host() != QLatin1String("localhost");
#ifdef Q_OS_WIN
    // "/C:/folder/file" names C:\folder\file; a host names a share.
    if (name.size() >= 3 && name.at(0) == '/' && name.at(2) == ':')
        name.remove(0, 1);
    if (remoteHost)
        name.prepend("//" + url.host(QUrl::FullyEncoded).toUtf8());
#else
    if (remoteHost)
        return std::nullopt;
#endif
    return name;
}

} // namespace

SlotDrops::SlotDrops(Busy busy, Open open, QObject *parent)
    : QObject(parent)
    , m_busy(std::move(busy))
    , m_open(std::move(open))
{
}

void SlotDrops::watch(QWidget *target, sumvera::SlotId slot)
{
    m_targets.insert(target, slot);
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool SlotDrops::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasUrls())
        return false;
    const std::optional<QByteArray> name = droppedName(drop->mimeData());
    // A name that cannot be passed on exactly (not UTF-8, or holding a NUL)
    // is taken, so that the user hears why it cannot be opened; otherwise
    // only a regular file is.
    const std::optional<QString> path = name ? sumvera::decodeNameBytes(*name) : std::nullopt;
    const bool takeIt = name && (!path || path->contains(QChar(0)) || QFileInfo(*path).isFile());
    if (!takeIt || m_busy()) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // Open it once the drop is over: the checksum question is modal, and
        // the program the file came from waits for the drop to finish.
        QTimer::singleShot(0, this, [this, slot = m_targets.value(watched), bytes = *name] { m_open(slot, bytes); });
    }
    return true;
}

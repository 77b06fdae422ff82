#include "Announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

class Notice : public QWidget
{
public:
    Notice(QWidget *window, const QString &said, const QString &saidAfter)
        : QWidget(window)
        , text(said)
        , details(saidAfter)
    {
        setObjectName(QStringLiteral("announcement"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
    }

    const QString text;
    const QString details;
};

// Name and description come from the notice itself, never through
// QWidget::setAccessibleName, whose change event would reach the bridge.
class NoticeAccessible : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(Notice *notice)
        : QAccessibleWidget(notice, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *notice = static_cast<const Notice *>(widget());
        switch (t) {
        case QAccessible::Name:
            return notice->text;
        case QAccessible::Description:
            return notice->details;
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *noticeAccessible(const QString &, QObject *object)
{
    auto *notice = dynamic_cast<Notice *>(object);
    return notice ? new NoticeAccessible(notice) : nullptr;
}

} // namespace

Announcement::Announcement(QWidget *window)
    : m_window(window)
{
    static const bool installed = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void Announcement::announce(const QString &text, const QString &details)
{
    delete m_current;
    m_current = new Notice(m_window, text, details);
    m_current->show(); // the "showing" event a screen reader speaks
}

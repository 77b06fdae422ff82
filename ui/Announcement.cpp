#include "Announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#include <oleauto.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Windows' screen readers (Narrator, NVDA, JAWS) speak what a program raises
// as a UI Automation notification, wherever the focus is; Qt 6.4's bridge
// forwards no announcement, nor an object being shown. The call came with
// Windows 10 1709: it is looked up at each announcement, from the system's
// folder or the program's own, so that older systems (and Wine, which lacks
// it) start and simply say nothing more.
void raiseNotification(QWidget *window, const QString &text, const QString &details)
{
    using HostProviderFromHwnd = HRESULT(WINAPI *)(HWND, IUnknown **);
    using RaiseNotificationEvent = HRESULT(WINAPI *)(IUnknown *, int, int, BSTR, BSTR);
    constexpr int kActionCompleted = 2;     // NotificationKind_ActionCompleted
    constexpr int kImportantMostRecent = 1; // NotificationProcessing_ImportantMostRecent
    const HMODULE module = LoadLibraryExW(L"uiautomationcore.dll", nullptr,
                                          LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module)
        return;
    const auto hostFromHwnd =
        reinterpret_cast<HostProviderFromHwnd>(reinterpret_cast<void *>(GetProcAddress(module, "UiaHostProviderFromHwnd")));
    const auto raise = reinterpret_cast<RaiseNotificationEvent>(
        reinterpret_cast<void *>(GetProcAddress(module, "UiaRaiseNotificationEvent")));
    IUnknown *provider = nullptr;
    if (hostFromHwnd && raise && SUCCEEDED(hostFromHwnd(reinterpret_cast<HWND>(window->winId()), &provider)) && provider) {
        const QString said = details.isEmpty() ? text : text + QLatin1Char('\n') + details;
        BSTR display = SysAllocStringLen(reinterpret_cast<const OLECHAR *>(said.utf16()), UINT(said.size()));
        BSTR activity = SysAllocString(L"Sumvera.Comparison");
        raise(provider, kActionCompleted, kImportantMostRecent, display, activity);
        SysFreeString(display);
        SysFreeString(activity);
        provider->Release();
    }
    FreeLibrary(module);
}
#endif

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
#ifdef Q_OS_WIN
    raiseNotification(m_window, text, details);
#endif
}

// Closing the window from its title bar while a file is hashed: the close
// request arrives as a window manager sends it (WM_DELETE_WINDOW), from
// another X client, so that it takes the way through Qt that a real click on
// the close button takes. Runs in a virtual X server (xvfb-run).

#include "Application.h"
#include "BackgroundTasks.h"
#include "TestFiles.h"
#include "WindowTest.h"

#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// What a window manager does when the user clicks the close button.
bool sendDeleteWindow(WId window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // A round trip, so that the server has taken the request before this
    // connection goes: a request still in flight may be dropped with it.
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool sent = reply != nullptr;
    std::free(reply);
    xcb_disconnect(connection);
    return sent;
}

} // namespace

class TestTitleBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "run under an X server (xvfb-run)");
        setUpApplication();
    }

    void closeWhileHashing_data()
    {
        QTest::addColumn<bool>("withDialog");
        QTest::newRow("before the progress dialog") << false;
        QTest::newRow("with the progress dialog") << true;
    }
    void closeWhileHashing()
    {
        QFETCH(bool, withDialog);
        TestFolder dir;
        const QString huge = dir.sparse(QStringLiteral("huge.img"), qint64(256) << 30);
        ScriptedMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(huge);
        window.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);

        bool sent = false;
        std::unique_ptr<WhenProgressShows> whenShown;
        if (withDialog)
            whenShown = std::make_unique<WhenProgressShows>(&window, [&](QProgressDialog *) { sent = sendDeleteWindow(window.winId()); });
        else
            QTimer::singleShot(100, &window, [&] { sent = sendDeleteWindow(window.winId()); });
        // Should the close request be ignored, Cancel ends the hashing, so
        // that the test fails instead of waiting for 256 GB.
        QTimer::singleShot(15000, &window, [&] {
            if (QProgressDialog *dialog = progressDialog(&window))
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        });
        window.findChild<QAbstractButton *>(QStringLiteral("sbGetCheckSum1"))->click();
        QVERIFY(sent);
        QVERIFY2(!window.isVisible(), "the close request was not taken while hashing");
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(), QString());
        QVERIFY(QTest::qWaitFor([] { return BackgroundTasks::workersAlive() == 0; }, 10000));
    }
};

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"

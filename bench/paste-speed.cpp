// How long the window is busy when a long text is pasted into a hash field:
// the real window, its clipboard and Ctrl+V. Prints the milliseconds from the
// key press until the paste has been taken, and until the window has drawn
// itself again.
// Usage: sumvera-paste-speed [CHARACTERS]   (default 10000000)
#include "Application.h"
#include "Main.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();
    TfrmMain window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("Edit2"));
    const qsizetype length = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10'000'000;
    QApplication::clipboard()->setText(QString(length, QLatin1Char('a')));
    field->setFocus();

    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    const qint64 taken = clock.elapsed();
    window.repaint();
    QCoreApplication::processEvents();
    const qint64 drawn = clock.elapsed();
    std::printf("%lld characters: taken after %lld ms, window drawn after %lld ms\n",
                static_cast<long long>(field->text().size()), static_cast<long long>(taken),
                static_cast<long long>(drawn));
    return field->text().size() == length ? 0 : 1;
}

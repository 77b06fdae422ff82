// How long the window takes to show the error box for a file whose path is
// long: the real window, a path of CHARACTERS letters (no such file) put into
// «Путь до файла» and Σ pressed. Prints the milliseconds from the press until
// the box is on the screen, and the box's size.
// Usage: sumvera-message-speed [CHARACTERS]   (default 1000000)
#include "Application.h"
#include "Main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();
    TfrmMain window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const qsizetype length = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1'000'000;
    window.findChild<QLineEdit *>(QStringLiteral("Edit1"))
        ->setText(QDir::tempPath() + QLatin1Char('/') + QString(length, QChar(u'ж')) + QStringLiteral("/файл.bin"));
    window.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);

    QElapsedTimer clock;
    qint64 shown = -1;
    QSize size;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown = clock.elapsed();
        size = box->frameGeometry().size();
        poll.stop();
        box->accept();
    });
    poll.start(0);
    clock.start();
    window.findChild<QToolButton *>(QStringLiteral("sbGetCheckSum1"))->click();
    std::printf("path of %lld characters: error box shown after %lld ms, %dx%d pixels\n",
                static_cast<long long>(length), static_cast<long long>(shown), size.width(), size.height());
    return shown >= 0 ? 0 : 1;
}

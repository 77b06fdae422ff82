// The plainest Qt window, for bench/startup-speed to measure Sumvera's start
// against: a QApplication and an empty QWidget of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(571, 426);
    window.show();
    return app.exec();
}

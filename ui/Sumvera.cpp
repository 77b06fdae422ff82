/*
 * Setup brackets QApplication's construction; leaveApplication gets the event loop's result while
 * frmMain still exists.
 */
#include "Application.h"
#include "Main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    setUpBeforeApplication();
    QApplication app(argc, argv);
    setUpApplication();
    TfrmMain frmMain;
    frmMain.show();
    return leaveApplication(app.exec());
}

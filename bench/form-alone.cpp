// The floor bench/startup-speed measures Sumvera's start against: the same
// window built from ui/Main.ui and nothing else. The same widgets, texts and
// geometry, the same button pictures and font, the same initial state
// (availability of an empty workspace, the focus in the first path field),
// centred and titled as the program's; no translation, no accessibility
// descriptions, no shortcuts, no file layer, no digest library.
#include "ButtonPictures.h"
#include "FormLayout.h"
#include "SumveraConfig.h"
#include "Tahoma.h"
#include "Workspace.h"
#include "ui_Main.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMainWindow>
#include <QScreen>

using namespace sumvera;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFont font = findTahoma() ? QFont(QStringLiteral("Tahoma")) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    QApplication::setFont(font);

    QMainWindow window;
    Ui::TfrmMain ui;
    ui.setupUi(&window);
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint);
    for (const Algorithm algorithm : kAlgorithms)
        ui.ComboBox1->addItem(algorithmName(algorithm), static_cast<int>(algorithm));
    ui.ComboBox1->setCurrentIndex(-1);

    const Workspace ws;
    for (const auto &[id, choose, compute, save, computeAction, saveAction] :
         {std::tuple{SlotId::One, ui.SpeedButton1, ui.sbGetCheckSum1, ui.SpeedButton3, ui.aGetHash1, ui.aSaveHash1},
          std::tuple{SlotId::Two, ui.SpeedButton2, ui.sbGetCheckSum2, ui.SpeedButton4, ui.aGetHash2, ui.aSaveHash2}}) {
        choose->setIcon(ButtonPictures::folder());
        computeAction->setIcon(ButtonPictures::sigma());
        saveAction->setIcon(ButtonPictures::disk());
        compute->setDefaultAction(computeAction);
        save->setDefaultAction(saveAction);
        computeAction->setEnabled(canCompute(ws, id));
        saveAction->setEnabled(canSave(ws, id));
    }
    ui.aCompare->setEnabled(canCompare(ws));
    ui.Button3->setEnabled(ui.aCompare->isEnabled());
    ui.Label3->resize(ui.Label3->sizeHint().expandedTo(kResultSize));
    fitCaptionsToFont(ui);
    ui.centralwidget->setFixedSize(kClientWidth, kClientHeight);
    window.adjustSize();
    window.setFixedSize(window.size());
    ui.Edit1->setFocus();
    window.setWindowTitle(QStringLiteral("Sumvera v." SUMVERA_VERSION_TEXT " :: " SUMVERA_WEBSITE));
    window.move(window.screen()->availableGeometry().center() - window.frameGeometry().center() + window.pos());
    window.show();
    return app.exec();
}

#pragma once

#include "Commands.h"
#include "Workspace.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TfrmMain;
}

class BackgroundTasks;
class Announcement;
class ExplanationWindow;
class LongTextFields;
class QAction;
class OpenDialog;
class QGroupBox;
class QLineEdit;
class QToolButton;

// The program's only window. It owns the workspace, shows it in its controls,
// runs the core's commands from its controls and actions, and answers the
// commands' questions with dialogs.
class TfrmMain : public QMainWindow, public sumvera::UserDialogs
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    const sumvera::Workspace &workspace() const { return m_ws; }

    // sumvera::UserDialogs
    std::optional<QString> chooseFile() override;
    bool warning(const QString &text) override;
    bool question(const QString &text) override;
    void focusAlgorithmSelector() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void N2Click();
    void Button1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void sbGetCheckSum1Click();
    void sbGetCheckSum2Click();
    void aGetHash1Update();
    void aGetHash2Update();
    void aSaveHash1Execute();
    void aSaveHash2Execute();
    void aSaveHash1Update();
    void aSaveHash2Update();
    void aSaveHash1Hint();
    void aSaveHash2Hint();
    void aCompareExecute();
    void aCompareUpdate();

    // Every availability rule at once; runs when the application goes idle.
    void ActionList1Update();

    // The controls of one slot; the twin handlers above pass their slot to
    // the helpers below.
    struct SlotWidgets
    {
        sumvera::SlotId id;
        QGroupBox *frame;
        QLineEdit *path;
        QLineEdit *hash;
        QToolButton *choose;
        QToolButton *compute;
        QToolButton *save;
        QAction *computeAction;
        QAction *saveAction;
    };
    const SlotWidgets &slotWidgets(sumvera::SlotId slot) const { return m_slots[static_cast<int>(slot)]; }
    void chooseFileInto(sumvera::SlotId slot);
    void computeInto(sumvera::SlotId slot);
    void saveFrom(sumvera::SlotId slot);
    void updateCompute(sumvera::SlotId slot);
    void updateSave(sumvera::SlotId slot);
    void showSaveHint(sumvera::SlotId slot);

    void bindSlot(const SlotWidgets &slot);
    void bindShortcuts();
    void describeForScreenReaders();

    // The one place where a command runs and where its errors end up.
    void runCommand(const std::function<void()> &command);
    void showWorkspace();
    void showExplanation();
    // Shift+F1 or a click on the result line: the explanation window.
    void explainResult();
    // What the explanation window's buttons ask, done as the user would.
    void keepOnlyDigits(const std::vector<sumvera::SlotId> &slots);
    void computeAgain(sumvera::SlotId slot);
    void stopMatchingCase();
    // Whether a control's change is the user's to take into the workspace.
    bool takesInput();
    void showError(const QString &message);

    std::unique_ptr<Ui::TfrmMain> ui;
    std::array<SlotWidgets, 2> m_slots;
    // The file-open dialog both slots share.
    OpenDialog *OpenDialog1 = nullptr;
    // Made when first asked for.
    ExplanationWindow *m_explanationWindow = nullptr;
    // The update handlers of the actions with availability rules.
    std::vector<void (TfrmMain::*)()> ActionList1;
    BackgroundTasks *m_tasks;
    LongTextFields *m_longText;
    std::unique_ptr<Announcement> m_announcement;
    sumvera::Workspace m_ws;
    bool m_commandRunning = false;
    bool m_showing = false;
    bool m_shown = false;
};

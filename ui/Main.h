#pragma once

#include "Commands.h"
#include "Digest.h"
#include "Workspace.h"

#include <QMainWindow>

#include <functional>
#include <memory>

namespace Ui {
class TfrmMain;
}

class QAction;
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
    QByteArray fileDigest(const QString &path, sumvera::Algorithm algorithm) override;

    // Hashing that takes longer than this gets a progress dialog.
    static constexpr int kProgressDelayMs = 500;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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

    // The one place where a command runs and where its errors end up.
    void runCommand(const std::function<void()> &command);
    void showWorkspace();
    void showError(const QString &message);
    void bindToolButton(QToolButton *button, QAction *action);
    void setAccessibleNames();
    // A drag or drop onto a slot's frame or one of its fields; false for other events.
    bool handleDrop(sumvera::SlotId slot, QEvent *event);

    std::unique_ptr<Ui::TfrmMain> ui;
    sumvera::Workspace m_ws;
    sumvera::DigestProgress *m_hashing = nullptr;
    bool m_commandRunning = false;
    bool m_shown = false;
};

#pragma once

#include "Task.h"

#include <QObject>

#include <memory>

class QEventLoop;
class QWidget;

// Runs the commands' file operations for the window: each on a thread of its
// own while the window keeps drawing itself but takes no input, with a
// progress dialog once it takes longer than a moment. Cancel, Esc, closing
// the dialog or the window, or the application quitting give the window back
// at once, whatever the operation is doing: a worker stuck in a system call
// is left to finish on its own, and its result is thrown away.
class BackgroundTasks : public QObject, public sumvera::TaskRunner
{
    Q_OBJECT

public:
    // How the wait for a task ended.
    enum class Outcome { Done, Failed, Cancelled };

    explicit BackgroundTasks(QWidget *window);
    ~BackgroundTasks() override;

    // sumvera::TaskRunner
    void run(const sumvera::TaskInfo &info, Job job) override;

    bool isRunning() const { return m_running != nullptr; }
    // Stops waiting for the running task, if any; run() then throws Cancelled.
    // A task past its point of no return (a save whose new file is taking
    // the old one's place) is not stopped: the dialog says so, and run()
    // returns as the task ends.
    void cancel();
    // Stops waiting whatever the task is doing: the application is quitting.
    void abandon();

    // Threads started and not yet ended, abandoned ones included.
    static int workersAlive();

    // Operations that take longer than this get a progress dialog.
    static constexpr int kDialogDelayMs = 500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Worker;
    struct Running;

    void finished(const std::shared_ptr<Worker> &worker);
    void end(Outcome outcome);
    bool belongsToWindow(QObject *object) const;

    QWidget *m_window;
    Running *m_running = nullptr;
};

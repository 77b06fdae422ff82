#include "BackgroundTasks.h"

#include "ProgressDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

using namespace sumvera;

namespace {

std::atomic<int> s_workersAlive{0};

} // namespace

// Everything a worker thread touches. It is shared with the thread, so that a
// worker left behind still owns it.
struct BackgroundTasks::Worker
{
    Job job;
    TaskProgress progress;
    std::exception_ptr error;
    std::mutex mutex;
    // Tells the window that the job has ended; emptied when the window stops
    // waiting, so that a late worker reaches nobody.
    std::function<void()> notify;
};

// The state of one run(): the worker waited for and the local event loop.
struct BackgroundTasks::Running
{
    std::shared_ptr<Worker> worker;
    QEventLoop *loop;
    std::optional<Outcome> outcome;
    ProgressDialog *dialog = nullptr;
};

BackgroundTasks::BackgroundTasks(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

BackgroundTasks::~BackgroundTasks() = default;

int BackgroundTasks::workersAlive()
{
    return s_workersAlive.load();
}

void BackgroundTasks::run(const TaskInfo &info, Job job)
{
    Q_ASSERT(!m_running); // the window runs one command at a time
    auto worker = std::make_shared<Worker>();
    worker->job = std::move(job);
    QEventLoop loop;
    Running running{worker, &loop, std::nullopt};

    // On every way out of here, the worker is told to stop and let go of:
    // it may be stuck in a system call, and it owns all that it touches.
    struct Release
    {
        BackgroundTasks *tasks;
        const std::shared_ptr<Worker> &worker;
        bool busyCursor = true;
        ~Release()
        {
            worker->progress.cancel.request();
            {
                const std::lock_guard<std::mutex> lock(worker->mutex);
                worker->notify = nullptr;
            }
            tasks->m_running = nullptr;
            qApp->removeEventFilter(tasks);
            if (busyCursor)
                QGuiApplication::restoreOverrideCursor();
        }
    } release{this, worker};

    m_running = &running;
    worker->notify = [this, weak = std::weak_ptr<Worker>(worker)] {
        QMetaObject::invokeMethod(
            this, [this, weak] { finished(weak.lock()); }, Qt::QueuedConnection);
    };
    qApp->installEventFilter(this);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);

    QElapsedTimer clock;
    clock.start();
    s_workersAlive.fetch_add(1);
    try {
        std::thread(
            [](std::shared_ptr<Worker> self) {
                try {
                    self->job(self->progress);
                } catch (...) {
                    self->error = std::current_exception();
                }
                {
                    const std::lock_guard<std::mutex> lock(self->mutex);
                    if (self->notify)
                        self->notify();
                }
                self.reset();
                s_workersAlive.fetch_sub(1);
            },
            worker)
            .detach();
    } catch (const std::system_error &e) {
        // Out of threads or memory: say what could not be done, and to which
        // file. EAGAIN from starting a thread is a process or thread limit.
        s_workersAlive.fetch_sub(1);
        const int code = e.code().value();
        throw FileError(QStringLiteral("Не удалось %1 «%2»: фоновая задача не запустилась, %3")
                            .arg(info.action, info.path,
                                 code == EAGAIN ? QStringLiteral("системе не хватает ресурсов (потоков или процессов)")
                                                : systemReason(code)));
    }

    // Most operations end in a blink; the dialog comes only for longer ones.
    std::unique_ptr<ProgressDialog> dialog;
    QTimer delay;
    delay.setSingleShot(true);
    delay.setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    connect(&delay, &QTimer::timeout, this, [&] {
        QGuiApplication::restoreOverrideCursor();
        release.busyCursor = false;
        dialog = std::make_unique<ProgressDialog>(info, worker->progress, clock, m_window);
        running.dialog = dialog.get();
        // Cancel, closing, and Esc (which rejects the dialog when its own
        // shortcut does not catch the key first).
        connect(dialog.get(), &QProgressDialog::canceled, this, &BackgroundTasks::cancel);
        connect(dialog.get(), &QDialog::rejected, this, &BackgroundTasks::cancel);
        dialog->show();
    });
    delay.start(kDialogDelayMs);

    loop.exec();
    // No outcome: the application is quitting, which ends every event loop.
    const Outcome outcome = running.outcome.value_or(Outcome::Cancelled);
    if (outcome == Outcome::Failed)
        std::rethrow_exception(worker->error);
    if (outcome == Outcome::Cancelled)
        throw Cancelled();
}

void BackgroundTasks::finished(const std::shared_ptr<Worker> &worker)
{
    if (m_running && worker == m_running->worker)
        end(worker->error ? Outcome::Failed : Outcome::Done);
}

void BackgroundTasks::cancel()
{
    if (!m_running)
        return;
    if (!m_running->worker->progress.cancel.request()) {
        if (m_running->dialog)
            m_running->dialog->refuseCancel();
        return;
    }
    end(Outcome::Cancelled);
}

void BackgroundTasks::abandon()
{
    if (!m_running)
        return;
    m_running->worker->progress.cancel.request();
    end(Outcome::Cancelled);
}

void BackgroundTasks::end(Outcome outcome)
{
    if (!m_running->outcome)
        m_running->outcome = outcome;
    m_running->loop->quit();
}

bool BackgroundTasks::belongsToWindow(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent()) {
        if (o->isWidgetType())
            return static_cast<QWidget *>(o)->window() == m_window;
    }
    return false;
}

bool BackgroundTasks::eventFilter(QObject *watched, QEvent *event)
{
    // The window draws itself, can be moved and closed, but takes no input
    // while a task runs; the progress dialog takes its own.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return belongsToWindow(watched);
    default:
        return false;
    }
}

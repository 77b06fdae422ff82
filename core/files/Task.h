#pragma once

#include "Errors.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace sumvera {

// Whether a file operation is to stop, agreed between the thread doing it and
// whoever waits for it. An operation that is about to take a step it cannot
// take back (a rename over the old file, a rewrite in place) says so first;
// from then on a request to stop is refused, so that nobody is told of a
// cancel that did not happen.
class Cancellation
{
public:
    // Asks the operation to stop; false when it is already past its point of
    // no return and will finish.
    bool request()
    {
        int state = kRunning;
        return m_state.compare_exchange_strong(state, kCancelled) || state == kCancelled;
    }
    bool requested() const { return m_state.load() == kCancelled; }
    bool pastNoReturn() const { return m_state.load() == kCommitted; }
    void throwIfRequested() const
    {
        if (requested())
            throw Cancelled();
    }
    // Called by the operation before the step that cannot be undone; throws
    // Cancelled when the request to stop came first.
    void enterNoReturn()
    {
        int state = kRunning;
        if (!m_state.compare_exchange_strong(state, kCommitted) && state != kCommitted)
            throw Cancelled();
    }
    // The step past the point of no return failed and changed nothing (a
    // replace refused while another program holds the file): a cancel may
    // stop the operation again.
    void leaveNoReturn()
    {
        int state = kCommitted;
        m_state.compare_exchange_strong(state, kRunning);
    }

private:
    enum { kRunning, kCancelled, kCommitted };
    std::atomic<int> m_state{kRunning};
};

// How far a file operation has got, shared between the thread doing it and
// whoever watches it.
struct TaskProgress
{
    std::atomic<qint64> total{-1}; // bytes to go through; -1 while unknown
    std::atomic<qint64> done{0};
    Cancellation cancel;
    // Called on the working thread after each block (tests stop or disturb
    // the work from here).
    std::function<void(qint64 done)> onBlock;

    // Notes the bytes done so far; throws Cancelled once a stop was asked for.
    void advance(qint64 bytesDone)
    {
        done.store(bytesDone, std::memory_order_relaxed);
        if (onBlock)
            onBlock(bytesDone);
        cancel.throwIfRequested();
    }
};

// What a running file operation shows the user ("Вычисляется hash-сумма SHA256 файла"
// and the file's name), and what an error names when the operation cannot
// even start ("вычислить SHA256 файла").
struct TaskInfo
{
    QString what;
    QString path;
    QString action;
};

// Runs the file operations of the commands: anything that touches the disk
// may take long or hang (a slow or dead network share), so the window runs it
// off its thread with a progress dialog and a way to cancel.
class TaskRunner
{
public:
    using Job = std::function<void(TaskProgress &)>;

    virtual ~TaskRunner() = default;

    // Runs job and returns once it has finished; rethrows what it threw, or
    // throws Cancelled when the user stopped waiting. The job may run on
    // another thread and may be abandoned there while it is stuck in a system
    // call: it must own everything it touches.
    virtual void run(const TaskInfo &info, Job job) = 0;
};

// Runs each job on the calling thread: for tools and tests.
class InlineTaskRunner : public TaskRunner
{
public:
    void run(const TaskInfo &, Job job) override
    {
        TaskProgress progress;
        job(progress);
    }
};

// Runs work that returns a value; the value travels back through a shared
// slot, so an abandoned job still writes into memory it owns.
template<typename Work>
auto runTask(TaskRunner &runner, const TaskInfo &info, Work work)
{
    using Result = decltype(work(std::declval<TaskProgress &>()));
    auto result = std::make_shared<std::optional<Result>>();
    runner.run(info, [result, work = std::move(work)](TaskProgress &progress) { result->emplace(work(progress)); });
    return std::move(**result);
}

} // namespace sumvera

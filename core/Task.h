#pragma once

#include "Errors.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace sumvera {

// How far a file operation has got, shared between the thread doing it and
// whoever watches it.
struct TaskProgress
{
    std::atomic<qint64> total{-1}; // bytes to go through; -1 while unknown
    std::atomic<qint64> done{0};
    std::atomic<bool> cancel{false};
    // Called on the working thread after each block (tests stop or disturb
    // the work from here).
    std::function<void(qint64 done)> onBlock;

    // Notes the bytes done so far; throws Cancelled once cancel is set.
    void advance(qint64 bytesDone)
    {
        done.store(bytesDone, std::memory_order_relaxed);
        if (onBlock)
            onBlock(bytesDone);
        throwIfCancelled();
    }
    void throwIfCancelled() const
    {
        if (cancel.load(std::memory_order_relaxed))
            throw Cancelled();
    }
};

// What a running file operation shows the user: "Вычисляется SHA256 файла"
// and the file's name.
struct TaskInfo
{
    QString what;
    QString path;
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

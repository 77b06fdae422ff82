// The list of temporary files, the end of the program and the rewrite in
// place: the same on every platform with its own file code.
#include "TemporaryFiles.h"

#include "Errors.h"
#include "FileSystem.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <thread>

namespace sumvera {

namespace temporaries {

namespace {

std::array<Entry, 32> g_entries;
// The program is ending: no temporary file is created, and no rewrite in
// place begun, any more.
std::atomic<bool> g_ending{false};
// Rewrites in place under way.
std::atomic<int> g_rewrites{0};
// Set by the first sweep: a later one (the exit after the window's end, a
// signal after that) removes what it finds but waits no more.
std::atomic<bool> g_endWaited{false};
// How long the end takes at most, in all: waiting for creations and
// rewrites under way, then the removals; on a dead network share or a FUSE
// file system whose daemon stopped, a call may never return. The last part
// is the removals' own; a later end (the exit after the window's) has that
// part alone.
constexpr long long kEndWaitNs = 2'000'000'000;
constexpr long long kRemovalNs = 200'000'000;
// A rewrite in place under way is waited for longer: its thread leaves a
// file system's write only when the file system answers, whatever ends the
// process (a FUSE write stalled 3 s or 6 s ended the program 3 s or 6 s
// after SIGTERM all the same), so giving up at 2 s ended the program no
// sooner and left the new line followed by the old one's tail.
constexpr long long kRewriteWaitNs = 30'000'000'000;

// The remover thread (POSIX): asked for removals (requests), and how many it
// has done; while it has not started, the end removes the files itself. On
// Windows the end removes them on its own thread: under Wine a wait for
// another thread now and then never wakes (see scripts/lib/wine-runs.sh),
// and the end would hang where before it waited for nothing.
#ifndef Q_OS_WIN
std::atomic<bool> g_removerStarted{false};
std::atomic<int> g_removalsAsked{0};
std::atomic<int> g_removalsDone{0};
#endif

void removeActive() noexcept
{
    for (Entry &entry : g_entries)
        entry.removeIfMade();
}

} // namespace

Entry *Entry::claim()
{
    for (Entry &entry : g_entries) {
        int expected = kFree;
        if (entry.m_state.compare_exchange_strong(expected, kClaimed))
            return &entry;
    }
    return nullptr;
}

bool Entry::createUnlessEnding(const std::function<bool()> &make)
{
    // Said before the end is looked at, which the end does the other way
    // round: either the end waits for this creation, or this one sees the end.
    const SignalsHeld held;
    m_state = kCreating;
    if (g_ending.load()) {
        m_state = kClaimed;
        return false;
    }
    bool made = false;
    try {
        made = make();
    } catch (...) {
        m_state = kClaimed;
        throw;
    }
    m_state = made ? kActive : kClaimed;
    return true;
}

void Entry::release()
{
    m_state = kFree;
}

void Entry::removeIfMade() noexcept
{
    if (m_state.load() == kActive)
        removeFile(m_name);
}

void removeListed() noexcept
{
    g_ending = true;
    const bool mayWait = !g_endWaited.exchange(true);
    const long long start = monotonicNs();
    long long deadline = start + (mayWait ? kEndWaitNs : kRemovalNs);
    const auto waitWhile = [&](auto busy, long long until) {
        while (mayWait && busy() && monotonicNs() < until)
            pauseAMillisecond();
    };
    for (Entry &entry : g_entries)
        waitWhile([&] { return entry.m_state.load() == Entry::kCreating; }, deadline - kRemovalNs);
    if (mayWait && g_rewrites.load() > 0) {
        waitWhile([] { return g_rewrites.load() > 0; }, start + kRewriteWaitNs);
        deadline = std::max(deadline, monotonicNs() + kRemovalNs);
    }
#ifndef Q_OS_WIN
    // A removal the file system does not answer holds the remover, not the
    // end: what is not removed by the deadline stays under its temporary
    // name.
    if (g_removerStarted.load()) {
        const int ticket = ++g_removalsAsked;
        askForRemoval();
        while (g_removalsDone.load() < ticket && monotonicNs() < deadline)
            pauseAMillisecond();
        return;
    }
#endif
    removeActive();
}

#ifndef Q_OS_WIN
void startRemover()
{
    if (g_removerStarted.load() || !prepareRemovalRequests())
        return;
    try {
        std::thread([] {
            const SignalsHeld held; // no handler of a signal runs here
            for (;;) {
                waitForRemovalRequest();
                removeActive();
                ++g_removalsDone;
            }
        }).detach();
    } catch (const std::system_error &) {
        return; // no thread to be had: the end removes the files itself
    }
    g_removerStarted = true;
}
#endif

void startAgainAfterTheEnd() noexcept
{
    g_ending = false;
    g_endWaited = false;
}

void rewriteInPlace(InPlaceFile &file, const QString &path, const QByteArray &content, qint64 limit,
                    Cancellation *cancel)
{
    QByteArray old;
    if (const long error = file.readFromStart(limit, old))
        throwFileError(action::kSave, path, file.reason(error));

    const SignalsHeld held;
    struct Counted
    {
        Counted() { ++g_rewrites; }
        ~Counted() { --g_rewrites; }
    } counted;
    if (g_ending.load())
        throw Cancelled();
    if (cancel)
        cancel->enterNoReturn();
    if (const long error = file.writeWhole(content)) {
        if (const long restoreError = file.writeWhole(old))
            throw DamagedFileError(path, file.reason(error), file.reason(restoreError), old);
        throwFileError(action::kSave, path, file.reason(error));
    }
}

} // namespace temporaries

void removeTemporaryFiles() noexcept
{
    temporaries::removeListed();
}

} // namespace sumvera

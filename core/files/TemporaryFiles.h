#pragma once

// What the save does the same way on every platform with its own file code
// (FileSystemPosix.cpp, FileSystemWindows.cpp): the list of temporary files
// that the end of the program removes, the end itself (one deadline for all
// its waiting, and only once), and the rewrite in place, which the end lets
// finish. Each platform gives the few calls that differ (the platform hooks
// at the bottom). Not part of the core's interface.

#include "Task.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

#ifdef Q_OS_WIN
#include <cwchar>
#else
#include <climits>
#include <csignal>
#endif

namespace sumvera::temporaries {

// A temporary file's name as the platform's calls take it. Plain memory: on
// POSIX a signal handler reads it, on any thread.
struct Name
{
#ifdef Q_OS_WIN
    wchar_t path[32768] = {}; // "\\?\" and the whole path
#else
    int dir = -1; // the folder, open
    char name[NAME_MAX + 1] = {};
#endif
};

// A place on the list of temporary files. There are a few: one save runs at
// a time, and saves abandoned while stuck on a dead share may hold more.
class Entry
{
public:
    // A free place, or nullptr when every one is taken.
    static Entry *claim();
    Name &name() { return m_name; }
    // Runs make, which creates the file and says whether it did, while the
    // end of the program waits for it (up to its deadline), with the
    // signals that end the process kept off this thread: the end finds the
    // file if it is made. Returns whether make ran: once the program is
    // ending, it returns false without running make.
    bool createUnlessEnding(const std::function<bool()> &make);
    // Off the list: the file took its target's place, was removed, or is the
    // user's to keep.
    void release();
    // Removes the file if it was made and is still listed; for the end.
    void removeIfMade() noexcept;

private:
    friend void removeListed() noexcept;
    // kCreating: the file may or may not exist yet; the end waits.
    enum State { kFree, kClaimed, kCreating, kActive };
    std::atomic<int> m_state{kFree};
    Name m_name;
};

// A place on the list, held by one temporary file from its claim until the
// file is removed or handed over (unlist()), and given back when its holder
// goes, a holder whose constructor threw included: a save cancelled while it
// created its file gives its place back.
class ListedPlace
{
public:
    ListedPlace()
        : m_entry(Entry::claim())
    {
    }
    ~ListedPlace() { unlist(); }
    ListedPlace(const ListedPlace &) = delete;
    ListedPlace &operator=(const ListedPlace &) = delete;

    // False when every place was taken, or once unlisted.
    explicit operator bool() const { return m_entry != nullptr; }
    Entry *operator->() const { return m_entry; }
    void unlist()
    {
        if (m_entry)
            m_entry->release();
        m_entry = nullptr;
    }

private:
    Entry *m_entry;
};

// The removal of every listed file, once the program's end has waited for
// creations and rewrites under way (FileSystem.h: removeTemporaryFiles).
// Where the remover thread was started (POSIX) it takes 2 s at most (a later
// call 0.2 s), whatever the file system does, unless a rewrite in place was
// under way (30 s at most then); elsewhere the removals run on
// the calling thread, after the same waiting.
void removeListed() noexcept;

#ifndef Q_OS_WIN
// Starts the remover thread, once; for the program's start (POSIX).
void startRemover();
#endif

// For tests that run the program's end and then go on in the same process:
// saves may create temporary files again, and the next end waits again.
void startAgainAfterTheEnd() noexcept;

// An open file rewritten in place, through the platform's calls. Errors are
// the platform's codes (errno, or a Windows error), 0 for none.
class InPlaceFile
{
public:
    virtual ~InPlaceFile() = default;
    // Reads the file from its start, up to limit bytes.
    virtual long readFromStart(qint64 limit, QByteArray &data) = 0;
    // Writes data from the start, cuts the file there and flushes it to the
    // disk.
    virtual long writeWhole(const QByteArray &data) = 0;
    // The user's words for an error code.
    virtual QString reason(long error) const = 0;
};

// Rewrites file with content in place, and puts the old content back when
// that fails (DamagedFileError when that fails too). Not atomic: a crash or
// a power cut in the middle leaves a partial file. Once the writing begins
// it is finished: the program's end (a close, a handled signal) waits for it
// up to its deadline. Throws FileError naming path, or Cancelled when the
// cancel came first or the program is ending.
void rewriteInPlace(InPlaceFile &file, const QString &path, const QByteArray &content, qint64 limit,
                    Cancellation *cancel);

// --- Given by each platform's file code ---------------------------------------

// Removes the file an entry names; safe in a signal handler.
void removeFile(const Name &name) noexcept;
#ifndef Q_OS_WIN
// Requests to the remover thread: made ready once before it starts (false:
// they cannot be, and the end removes the files itself), asked for (safe in
// a signal handler), waited for on the remover thread.
bool prepareRemovalRequests();
void askForRemoval() noexcept;
void waitForRemovalRequest() noexcept;
#endif
// A monotonic clock in nanoseconds, and a pause of about a millisecond; both
// safe in a signal handler.
long long monotonicNs() noexcept;
void pauseAMillisecond() noexcept;

// Keeps the signals that end the process off the calling thread while it
// lives, so that a handler never waits on the thread for the work it
// interrupted (nothing where there are no such signals).
class SignalsHeld
{
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
#ifndef Q_OS_WIN
    sigset_t m_saved;
#endif
};

} // namespace sumvera::temporaries

#pragma once

#include <QByteArray>
#include <QString>

#include <dlfcn.h>

// The test side of the libc shim in faultshim.c: arms faults on the files
// whose names contain a given part (up to four at once). The test binary runs with the shim
// preloaded (see ensureFaultShimLoaded).
class FaultShim
{
public:
    static bool loaded() { return symbol("sumvera_fault_arm") != nullptr; }

    // op: "open", "read", "write", "fsync", "close", "rename", "fchmod",
    // "ftruncate", "unlink" (unlinkat) fail with error;
    // "eintr-read", "eintr-write" are interrupted again and again;
    // "stall-read", "stall-write", "stall-fsync", "stall-rename",
    // "stall-ftruncate", "stall-unlink" wait until
    // disarmed, then go ahead; "write-part" writes half of the first write and
    // fails the rest, "write-once" fails only the first.
    static void arm(const char *op, const QString &partOfName, int error = 0)
    {
        using Arm = void (*)(const char *, const char *, int);
        reinterpret_cast<Arm>(symbol("sumvera_fault_arm"))(op, partOfName.toUtf8().constData(), error);
    }
    // Lifts every fault; stalled calls go ahead.
    static void disarm() { reinterpret_cast<void (*)()>(symbol("sumvera_fault_disarm"))(); }
    // Calls that failed (or stalled) since the fault was armed.
    static int hits() { return reinterpret_cast<int (*)()>(symbol("sumvera_fault_hits"))(); }
    // Reads stalled right now.
    static int stalled() { return reinterpret_cast<int (*)()>(symbol("sumvera_fault_stalled"))(); }

    // Disarms when the test ends, however it ends.
    struct Armed
    {
        Armed(const char *op, const QString &partOfName, int error = 0) { arm(op, partOfName, error); }
        ~Armed() { disarm(); }
        Armed(const Armed &) = delete;
        Armed &operator=(const Armed &) = delete;
    };

private:
    static void *symbol(const char *name) { return ::dlsym(RTLD_DEFAULT, name); }
};

// A libc shim for tests, loaded with LD_PRELOAD: it makes chosen calls on
// chosen files fail with a chosen error, write only part of what they were
// given, be interrupted by a signal again and again, or stall until released,
// as a failing disk or a hung network share would. Files are chosen by a
// part of the name they were opened with (for rename: the new name); a test
// arms up to a few faults at once through sumvera_fault_arm() and finds it
// with dlsym().
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#define MAX_FDS 4096
#define MAX_FAULTS 4

// A call of kind K fails (K), is interrupted (eintr-K), stalls until the
// faults are disarmed and then goes ahead (stall-K); "write-part" writes half
// of the first write and fails every later one, "write-once" fails the first
// write only.
enum call { CALL_OPEN, CALL_READ, CALL_WRITE, CALL_FSYNC, CALL_CLOSE, CALL_RENAME, CALL_FCHMOD, CALL_FTRUNCATE, CALL_UNLINK };
enum how { FAIL, EINTR_STORM, STALL, WRITE_PART, WRITE_ONCE };

struct fault
{
    enum call call;
    enum how how;
    char pattern[1024];
    int error;
    int writes; // writes seen, for write-part and write-once
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t released = PTHREAD_COND_INITIALIZER;
static struct fault faults[MAX_FAULTS];
static int fault_count;
static _Atomic int generation; // moves on at each disarm
static _Atomic int hits;
static _Atomic int stalled; // calls waiting right now
static char marked[MAX_FDS][1024]; // the name each descriptor was opened with

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static const char *name_of(int fd)
{
    return fd >= 0 && fd < MAX_FDS ? marked[fd] : "";
}

static void mark(int fd, const char *path)
{
    if (fd >= 0 && fd < MAX_FDS)
        snprintf(marked[fd], sizeof marked[fd], "%s", path ? path : "");
}

// What this call is to do: -1 go ahead; otherwise the index of the fault.
static int find_fault(enum call call, const char *name)
{
    if (!name || !name[0])
        return -1;
    for (int i = 0; i < fault_count; ++i) {
        if (faults[i].call == call && strstr(name, faults[i].pattern))
            return i;
    }
    return -1;
}

// Applies the fault armed for this call, if any. Returns 1 when the call is
// to fail with *error, 2 when a write is to be cut to *count, 0 to go ahead.
static int apply(enum call call, const char *name, int *error, size_t *count)
{
    pthread_mutex_lock(&lock);
    const int i = find_fault(call, name);
    if (i < 0) {
        pthread_mutex_unlock(&lock);
        return 0;
    }
    ++hits;
    struct fault *f = &faults[i];
    int result = 0;
    switch (f->how) {
    case FAIL:
        *error = f->error;
        result = 1;
        break;
    case EINTR_STORM:
        *error = EINTR;
        result = 1;
        break;
    case WRITE_ONCE:
        result = f->writes++ == 0;
        *error = f->error;
        break;
    case WRITE_PART:
        if (f->writes++ == 0 && count && *count > 1) {
            *count /= 2;
            result = 2;
        } else {
            *error = f->error;
            result = 1;
        }
        break;
    case STALL: {
        ++stalled;
        const int now = generation;
        struct timespec until;
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += 120; // a test that forgets to disarm still ends
        while (generation == now && pthread_cond_timedwait(&released, &lock, &until) == 0) {
        }
        --stalled;
        break;
    }
    }
    pthread_mutex_unlock(&lock);
    return result;
}

void sumvera_fault_arm(const char *op, const char *part_of_name, int error)
{
    static const char *const calls[] = {"open", "read", "write", "fsync", "close", "rename", "fchmod", "ftruncate", "unlink"};
    enum how how = FAIL;
    const char *call = op;
    if (strncmp(op, "eintr-", 6) == 0) {
        how = EINTR_STORM;
        call = op + 6;
    } else if (strncmp(op, "stall-", 6) == 0) {
        how = STALL;
        call = op + 6;
    } else if (strcmp(op, "write-part") == 0) {
        how = WRITE_PART;
        call = "write";
    } else if (strcmp(op, "write-once") == 0) {
        how = WRITE_ONCE;
        call = "write";
    }
    pthread_mutex_lock(&lock);
    for (int i = 0; i < (int)(sizeof calls / sizeof *calls); ++i) {
        if (strcmp(call, calls[i]) == 0 && fault_count < MAX_FAULTS) {
            struct fault *f = &faults[fault_count++];
            f->call = (enum call)i;
            f->how = how;
            snprintf(f->pattern, sizeof f->pattern, "%s", part_of_name);
            f->error = error;
            f->writes = 0;
        }
    }
    pthread_mutex_unlock(&lock);
}

// Ends every fault and lets stalled calls go ahead.
void sumvera_fault_disarm(void)
{
    pthread_mutex_lock(&lock);
    fault_count = 0;
    hits = 0;
    ++generation;
    pthread_cond_broadcast(&released);
    pthread_mutex_unlock(&lock);
}

int sumvera_fault_hits(void)
{
    return hits;
}

int sumvera_fault_stalled(void)
{
    return stalled;
}

static mode_t mode_of(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

// open, open64, openat and openat64 alike: apply a fault, else open and note
// the name the descriptor was opened with.
#define SHIM_OPEN(name, parameters, arguments)                                                                         \
    int name parameters                                                                                                \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        const mode_t mode = mode_of(flags, args);                                                                      \
        va_end(args);                                                                                                  \
        int error = 0;                                                                                                 \
        if (apply(CALL_OPEN, path, &error, NULL) == 1) {                                                               \
            errno = error;                                                                                             \
            return -1;                                                                                                 \
        }                                                                                                              \
        const int fd = REAL(name) arguments;                                                                           \
        mark(fd, path);                                                                                                \
        return fd;                                                                                                     \
    }

SHIM_OPEN(open, (const char *path, int flags, ...), (path, flags, mode))
SHIM_OPEN(open64, (const char *path, int flags, ...), (path, flags, mode))
SHIM_OPEN(openat, (int dir, const char *path, int flags, ...), (dir, path, flags, mode))
SHIM_OPEN(openat64, (int dir, const char *path, int flags, ...), (dir, path, flags, mode))

// The forms fortified builds call.
int __open_2(const char *path, int flags)
{
    return open(path, flags);
}

int __open64_2(const char *path, int flags)
{
    return open64(path, flags);
}

int __openat_2(int dir, const char *path, int flags)
{
    return openat(dir, path, flags);
}

int __openat64_2(int dir, const char *path, int flags)
{
    return openat64(dir, path, flags);
}

// read, pread and pread64 alike.
#define SHIM_READ(name, parameters, arguments)                                                                         \
    ssize_t name parameters                                                                                            \
    {                                                                                                                  \
        int error = 0;                                                                                                 \
        if (apply(CALL_READ, name_of(fd), &error, NULL) == 1) {                                                        \
            errno = error;                                                                                             \
            return -1;                                                                                                 \
        }                                                                                                              \
        return REAL(name) arguments;                                                                                   \
    }

SHIM_READ(read, (int fd, void *buffer, size_t count), (fd, buffer, count))
SHIM_READ(pread, (int fd, void *buffer, size_t count, off_t offset), (fd, buffer, count, offset))
SHIM_READ(pread64, (int fd, void *buffer, size_t count, off64_t offset), (fd, buffer, count, offset))

ssize_t __read_chk(int fd, void *buffer, size_t count, size_t size)
{
    (void)size;
    return read(fd, buffer, count);
}

// write, pwrite and pwrite64 alike.
#define SHIM_WRITE(name, parameters, arguments)                                                                        \
    ssize_t name parameters                                                                                            \
    {                                                                                                                  \
        int error = 0;                                                                                                 \
        const int what = apply(CALL_WRITE, name_of(fd), &error, &count);                                               \
        if (what == 1) {                                                                                               \
            errno = error;                                                                                             \
            return -1;                                                                                                 \
        }                                                                                                              \
        return REAL(name) arguments;                                                                                   \
    }

SHIM_WRITE(write, (int fd, const void *buffer, size_t count), (fd, buffer, count))
SHIM_WRITE(pwrite, (int fd, const void *buffer, size_t count, off_t offset), (fd, buffer, count, offset))
SHIM_WRITE(pwrite64, (int fd, const void *buffer, size_t count, off64_t offset), (fd, buffer, count, offset))

#define SHIM_SYNC(name)                                                                                                \
    int name(int fd)                                                                                                   \
    {                                                                                                                  \
        int error = 0;                                                                                                 \
        if (apply(CALL_FSYNC, name_of(fd), &error, NULL) == 1) {                                                       \
            errno = error;                                                                                             \
            return -1;                                                                                                 \
        }                                                                                                              \
        return REAL(name)(fd);                                                                                         \
    }

SHIM_SYNC(fsync)
SHIM_SYNC(fdatasync)

// As on NFS: the descriptor is gone, and the error of a write that never
// reached the server comes with it.
int close(int fd)
{
    char name[sizeof marked[0]];
    snprintf(name, sizeof name, "%s", name_of(fd));
    if (fd >= 0 && fd < MAX_FDS)
        marked[fd][0] = 0;
    const int result = REAL(close)(fd);
    int error = 0;
    if (apply(CALL_CLOSE, name, &error, NULL) == 1) {
        errno = error;
        return -1;
    }
    return result;
}

#define SHIM_RENAME(name, parameters, arguments)                                                                       \
    int name parameters                                                                                                \
    {                                                                                                                  \
        int error = 0;                                                                                                 \
        if (apply(CALL_RENAME, to, &error, NULL) == 1) {                                                               \
            errno = error;                                                                                             \
            return -1;                                                                                                 \
        }                                                                                                              \
        return REAL(name) arguments;                                                                                   \
    }

SHIM_RENAME(rename, (const char *from, const char *to), (from, to))
SHIM_RENAME(renameat, (int from_dir, const char *from, int to_dir, const char *to), (from_dir, from, to_dir, to))
SHIM_RENAME(renameat2, (int from_dir, const char *from, int to_dir, const char *to, unsigned int flags),
            (from_dir, from, to_dir, to, flags))

// As on a file system without permission bits (FAT through FUSE answers
// ENOSYS).
int fchmod(int fd, mode_t mode)
{
    int error = 0;
    if (apply(CALL_FCHMOD, name_of(fd), &error, NULL) == 1) {
        errno = error;
        return -1;
    }
    return REAL(fchmod)(fd, mode);
}

// The cut after a rewrite in place: stalled, it leaves the new content
// followed by the rest of the old, as a slow disk would for a while.
int ftruncate(int fd, off_t length)
{
    int error = 0;
    if (apply(CALL_FTRUNCATE, name_of(fd), &error, NULL) == 1) {
        errno = error;
        return -1;
    }
    return REAL(ftruncate)(fd, length);
}

// A removal, as on a FUSE file system whose daemon stopped answering.
int unlinkat(int dir, const char *path, int flags)
{
    int error = 0;
    if (apply(CALL_UNLINK, path, &error, NULL) == 1) {
        errno = error;
        return -1;
    }
    return REAL(unlinkat)(dir, path, flags);
}

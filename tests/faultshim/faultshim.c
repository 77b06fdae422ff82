// A libc shim for tests, loaded with LD_PRELOAD: it makes chosen calls on
// chosen files fail with a chosen error, or makes reads stall, as a failing
// disk or a hung network share would. Files are chosen by a part of the name
// they were opened with; a test arms one fault at a time through
// sumvera_fault_arm() and finds it with dlsym().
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

enum op { OP_NONE, OP_OPEN, OP_READ, OP_STALL_READ, OP_WRITE, OP_FSYNC, OP_CLOSE, OP_RENAME };

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t released = PTHREAD_COND_INITIALIZER;
static char pattern[4096];
static _Atomic int armed = OP_NONE;
static int error_code;
static _Atomic int hits;
static _Atomic int stalled; // reads waiting right now
static atomic_char marked[MAX_FDS];

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static int matches(const char *path)
{
    if (!path)
        return 0;
    pthread_mutex_lock(&lock);
    const int match = pattern[0] && strstr(path, pattern) != NULL;
    pthread_mutex_unlock(&lock);
    return match;
}

static int is_marked(int fd)
{
    return fd >= 0 && fd < MAX_FDS && marked[fd];
}

static void mark(int fd, const char *path)
{
    if (fd >= 0 && fd < MAX_FDS)
        marked[fd] = (char)matches(path);
}

// Whether a call of this kind on this file is to fail now.
static int fails(enum op what, int on)
{
    if (armed != what || !on)
        return 0;
    ++hits;
    return 1;
}

void sumvera_fault_arm(const char *op, const char *part_of_name, int error)
{
    static const char *const names[] = {"", "open", "read", "stall-read", "write", "fsync", "close", "rename"};
    pthread_mutex_lock(&lock);
    snprintf(pattern, sizeof pattern, "%s", part_of_name);
    error_code = error;
    hits = 0;
    int chosen = OP_NONE;
    for (int i = 0; i < (int)(sizeof names / sizeof *names); ++i) {
        if (strcmp(op, names[i]) == 0)
            chosen = i;
    }
    armed = chosen;
    pthread_mutex_unlock(&lock);
}

// Ends the fault and lets stalled reads go on (they then fail with EIO).
void sumvera_fault_disarm(void)
{
    pthread_mutex_lock(&lock);
    armed = OP_NONE;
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

static int open_common(int fd, const char *path)
{
    mark(fd, path);
    return fd;
}

static mode_t mode_of(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

// open, open64, openat and openat64 alike: fail when armed, else open and
// note whether the file is one of those chosen.
#define SHIM_OPEN(name, parameters, arguments)                                                                         \
    int name parameters                                                                                                \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        const mode_t mode = mode_of(flags, args);                                                                      \
        va_end(args);                                                                                                  \
        if (fails(OP_OPEN, matches(path))) {                                                                           \
            errno = error_code;                                                                                        \
            return -1;                                                                                                 \
        }                                                                                                              \
        return open_common(REAL(name) arguments, path);                                                                \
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

ssize_t read(int fd, void *buffer, size_t count)
{
    const int on = is_marked(fd);
    if (armed == OP_STALL_READ && on) {
        ++hits;
        ++stalled;
        pthread_mutex_lock(&lock);
        struct timespec until;
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += 120; // a test that forgets to disarm still ends
        while (armed == OP_STALL_READ && pthread_cond_timedwait(&released, &lock, &until) == 0) {
        }
        pthread_mutex_unlock(&lock);
        --stalled;
        errno = EIO;
        return -1;
    }
    if (fails(OP_READ, on)) {
        errno = error_code;
        return -1;
    }
    return REAL(read)(fd, buffer, count);
}

ssize_t __read_chk(int fd, void *buffer, size_t count, size_t size)
{
    (void)size;
    return read(fd, buffer, count);
}

ssize_t write(int fd, const void *buffer, size_t count)
{
    if (fails(OP_WRITE, is_marked(fd))) {
        errno = error_code;
        return -1;
    }
    return REAL(write)(fd, buffer, count);
}

int fsync(int fd)
{
    if (fails(OP_FSYNC, is_marked(fd))) {
        errno = error_code;
        return -1;
    }
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (fails(OP_FSYNC, is_marked(fd))) {
        errno = error_code;
        return -1;
    }
    return REAL(fdatasync)(fd);
}

// As on NFS: the descriptor is gone, and the error of a write that never
// reached the server comes with it.
int close(int fd)
{
    const int on = is_marked(fd);
    if (fd >= 0 && fd < MAX_FDS)
        marked[fd] = 0;
    const int result = REAL(close)(fd);
    if (fails(OP_CLOSE, on)) {
        errno = error_code;
        return -1;
    }
    return result;
}

int rename(const char *from, const char *to)
{
    if (fails(OP_RENAME, matches(to))) {
        errno = error_code;
        return -1;
    }
    return REAL(rename)(from, to);
}

int renameat(int from_dir, const char *from, int to_dir, const char *to)
{
    if (fails(OP_RENAME, matches(to))) {
        errno = error_code;
        return -1;
    }
    return REAL(renameat)(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char *from, int to_dir, const char *to, unsigned int flags)
{
    if (fails(OP_RENAME, matches(to))) {
        errno = error_code;
        return -1;
    }
    return REAL(renameat2)(from_dir, from, to_dir, to, flags);
}

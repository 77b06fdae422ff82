/* A FUSE file system for the tests: the files of a backing folder, where no
 * new file can be created (as in a folder the user may not write), and the
 * first write to a file whose name ends in ".checksum" is answered only after
 * a given number of seconds, as a hung network share or a stopped daemon
 * answers. A thread in such a write is in the kernel's hands: it leaves the
 * call when the answer comes, not when the process is ended.
 *
 * Usage: stallfs BACKING MOUNTPOINT SECONDS
 * Prints "stalled" on standard output when the write has come, and runs until
 * unmounted (fusermount3 -u MOUNTPOINT). */
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int g_backing = -1;
static unsigned g_seconds;
static int g_stalled;

/* "/a/b" -> "a/b" under the backing folder's descriptor; "/" -> "." */
static const char *relative(const char *path)
{
    return path[1] ? path + 1 : ".";
}

static int fs_getattr(const char *path, struct stat *st, struct fuse_file_info *fi)
{
    if (fi)
        return fstat((int)fi->fh, st) == 0 ? 0 : -errno;
    return fstatat(g_backing, relative(path), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int fs_access(const char *path, int mask)
{
    return faccessat(g_backing, relative(path), mask, 0) == 0 ? 0 : -errno;
}

static int fs_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info *fi,
                      enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    const int fd = openat(g_backing, relative(path), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return -errno;
    DIR *dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return -errno;
    }
    for (struct dirent *entry; (entry = readdir(dir));)
        fill(buf, entry->d_name, NULL, 0, 0);
    closedir(dir);
    return 0;
}

static int fs_open(const char *path, struct fuse_file_info *fi)
{
    const int fd = openat(g_backing, relative(path), fi->flags & ~O_CREAT);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

/* The folder takes no new file. */
static int fs_create(const char *path, mode_t mode, struct fuse_file_info *fi)
{
    (void)path;
    (void)mode;
    (void)fi;
    return -EACCES;
}

static int fs_read(const char *path, char *buf, size_t size, off_t offset, struct fuse_file_info *fi)
{
    (void)path;
    const ssize_t got = pread((int)fi->fh, buf, size, offset);
    return got < 0 ? -errno : (int)got;
}

static int fs_write(const char *path, const char *buf, size_t size, off_t offset, struct fuse_file_info *fi)
{
    const size_t length = strlen(path);
    if (!g_stalled && length >= 9 && strcmp(path + length - 9, ".checksum") == 0) {
        g_stalled = 1;
        puts("stalled");
        fflush(stdout);
        sleep(g_seconds);
    }
    const ssize_t put = pwrite((int)fi->fh, buf, size, offset);
    return put < 0 ? -errno : (int)put;
}

static int fs_truncate(const char *path, off_t size, struct fuse_file_info *fi)
{
    if (fi)
        return ftruncate((int)fi->fh, size) == 0 ? 0 : -errno;
    const int fd = openat(g_backing, relative(path), O_WRONLY);
    if (fd < 0)
        return -errno;
    const int result = ftruncate(fd, size) == 0 ? 0 : -errno;
    close(fd);
    return result;
}

static int fs_fsync(const char *path, int datasync, struct fuse_file_info *fi)
{
    (void)path;
    return (datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh)) == 0 ? 0 : -errno;
}

static int fs_release(const char *path, struct fuse_file_info *fi)
{
    (void)path;
    close((int)fi->fh);
    return 0;
}

static void *fs_init(struct fuse_conn_info *conn, struct fuse_config *config)
{
    (void)conn;
    config->use_ino = 1;
    config->attr_timeout = 0;
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    return NULL;
}

static const struct fuse_operations operations = {
    .getattr = fs_getattr,
    .access = fs_access,
    .readdir = fs_readdir,
    .open = fs_open,
    .create = fs_create,
    .read = fs_read,
    .write = fs_write,
    .truncate = fs_truncate,
    .fsync = fs_fsync,
    .release = fs_release,
    .init = fs_init,
};

int main(int argc, char *argv[])
{
    if (argc != 4) {
        fprintf(stderr, "usage: stallfs BACKING MOUNTPOINT SECONDS\n");
        return 2;
    }
    g_backing = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (g_backing < 0) {
        perror(argv[1]);
        return 1;
    }
    g_seconds = (unsigned)strtoul(argv[3], NULL, 10);
    char *args[] = {argv[0], "-f", "-s", "-o", "default_permissions", argv[2], NULL};
    return fuse_main(6, args, &operations, NULL);
}

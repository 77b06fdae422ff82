/* Starts a program and prints how many milliseconds after exec() its first
 * top-level window was mapped, as the X server reports it (MapNotify on the
 * root window), and how many until that window was first painted whole: the
 * drawing the X server reports for it (Damage events, as raw rectangles)
 * has covered every pixel of it. Then waits until the program is quiet (none
 * of its threads ran for 100 ms), ends it with SIGKILL and prints the CPU
 * time all its threads used until then (the kernel's exact run time, as
 * wait4 reports it). The wall times are the events', with no sleeps.
 * Usage: sumvera-map-time PROGRAM [ARG...]   (DISPLAY must be set)
 * Prints: MAPPED_MS PAINTED_MS CPU_MS */
#define _DEFAULT_SOURCE /* wait4 */
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* The nanoseconds the process's live threads have run, from the scheduler's
 * statistics; -1 once it is gone. */
static long long run_ns(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR *tasks = opendir(path);
    if (!tasks)
        return -1;
    long long total = 0;
    struct dirent *task;
    while ((task = readdir(tasks))) {
        if (task->d_name[0] == '.')
            continue;
        char stat[96];
        snprintf(stat, sizeof stat, "%s/%s/schedstat", path, task->d_name);
        FILE *f = fopen(stat, "r");
        long long ns = 0;
        if (f) {
            if (fscanf(f, "%lld", &ns) == 1)
                total += ns;
            fclose(f);
        }
    }
    closedir(tasks);
    return total;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t *x = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(x)) {
        fprintf(stderr, "map-time: no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present) {
        fprintf(stderr, "map-time: the X server has no Damage extension\n");
        return 2;
    }
    free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), NULL));
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), NULL)); /* the mask is in place */

    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    double mapped = -1, painted = -1;
    unsigned char *covered = NULL; /* a flag a pixel of the mapped window */
    int width = 0, height = 0;
    xcb_window_t window = XCB_NONE;
    long left = 0;
    struct pollfd watch = {xcb_get_file_descriptor(x), POLLIN, 0};
    while (painted < 0 && now_ms() - start < 20000) {
        xcb_generic_event_t *event = xcb_poll_for_event(x);
        if (!event) {
            if (waitpid(child, &status, WNOHANG) == child)
                break; /* ended without a window */
            poll(&watch, 1, 100);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            /* Drawing is watched from the window's creation on, so that none
             * is missed however soon it follows the map. */
            xcb_damage_create(x, xcb_generate_id(x), ((const xcb_create_notify_event_t *)event)->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(x);
        } else if (type == XCB_MAP_NOTIFY && mapped < 0
                   && !((const xcb_map_notify_event_t *)event)->override_redirect) { /* its own, not a tooltip */
            mapped = now_ms() - start;
            window = ((const xcb_map_notify_event_t *)event)->window;
            xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), NULL);
            if (geometry) {
                width = geometry->width;
                height = geometry->height;
                free(geometry);
                covered = calloc((size_t)width * (size_t)height, 1);
                left = (long)width * height;
            }
        } else if (covered && type == damage->first_event + XCB_DAMAGE_NOTIFY
                   && ((const xcb_damage_notify_event_t *)event)->drawable == window) {
            const xcb_rectangle_t *r = &((const xcb_damage_notify_event_t *)event)->area;
            for (int row = r->y; row < r->y + r->height && row < height; ++row) {
                for (int column = r->x; column < r->x + r->width && column < width; ++column) {
                    unsigned char *pixel = &covered[(size_t)row * (size_t)width + (size_t)column];
                    left -= !*pixel;
                    *pixel = 1;
                }
            }
            if (left == 0)
                painted = now_ms() - start;
        }
        free(event);
    }
    if (painted >= 0) {
        /* Quiet: no thread ran during ten polls 10 ms apart. */
        long long last = run_ns(child);
        for (int still = 0; still < 10 && last >= 0 && now_ms() - start < 20000;) {
            const struct timespec pause = {0, 10 * 1000 * 1000};
            nanosleep(&pause, NULL);
            const long long ns = run_ns(child);
            still = ns == last ? still + 1 : 0;
            last = ns;
        }
    }
    kill(child, SIGKILL);
    struct rusage usage;
    memset(&usage, 0, sizeof usage);
    wait4(child, &status, 0, &usage);
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
                     + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    free(covered);
    xcb_disconnect(x);
    if (painted < 0) {
        fprintf(stderr, "map-time: the program %s\n", mapped < 0 ? "mapped no window" : "never painted its window whole");
        return 1;
    }
    printf("%.1f %.1f %.1f\n", mapped, painted, cpu);
    return 0;
}

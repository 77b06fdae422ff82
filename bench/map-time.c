/* Starts a program and prints how many milliseconds after exec() its first
 * top-level window was mapped, as the X server reports it (MapNotify on the
 * root window), then ends the program. No sleeps: the time is the event's.
 * Usage: sumvera-map-time PROGRAM [ARG...]   (DISPLAY must be set) */
#define _POSIX_C_SOURCE 200809L
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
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
    double mapped = -1;
    struct pollfd watch = {xcb_get_file_descriptor(x), POLLIN, 0};
    while (mapped < 0 && now_ms() - start < 20000) {
        xcb_generic_event_t *event = xcb_poll_for_event(x);
        if (!event) {
            if (waitpid(child, &status, WNOHANG) == child)
                break; /* ended without a window */
            poll(&watch, 1, 100);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY
            && !((const xcb_map_notify_event_t *)event)->override_redirect) /* its own, not a tooltip or menu */
            mapped = now_ms() - start;
        free(event);
    }
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    xcb_disconnect(x);
    if (mapped < 0) {
        fprintf(stderr, "map-time: the program mapped no window\n");
        return 1;
    }
    printf("%.1f\n", mapped);
    return 0;
}

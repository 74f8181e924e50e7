/* Start-up latency seen from the X server.
 *
 *   mapwatch [-t TITLE] [-w SECONDS] [-e NAME=VALUE]... -- COMMAND [ARG...]
 *
 * Starts COMMAND and waits for its first top-level window (the first one
 * titled TITLE when given) to be mapped, exposed and painted; prints
 *
 *   map_ms=.. expose_ms=.. paint_ms=.. window=0x.. late=0
 *
 * in milliseconds from the moment just before execve, then kills COMMAND.
 * -e adds to COMMAND's environment (not through env(1), whose own exec would
 * be counted).
 *
 * mapped:  MapNotify of the client window itself (under a window manager the
 *          frame is mapped after it, so the window is not yet on screen);
 * exposed: the first Expose after that: the server now shows the window and
 *          asks its owner for contents;
 * painted: the first rectangle the owner draws into it after that (DAMAGE),
 *          the first frame a person can see.
 * Exit status 0 when all three were seen, 1 on timeout or when COMMAND ended
 * first, 2 on a usage or display problem. */
#define _GNU_SOURCE
#include "xw_damage.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

static void Usage(void)
{
    fprintf(stderr, "usage: mapwatch [-t TITLE] [-w SECONDS] [-e NAME=VALUE]... -- COMMAND [ARG...]\n");
    exit(2);
}

int main(int argc, char **argv)
{
    const char *title = NULL;
    double seconds = 20;
    char *settings[64];
    int settingCount = 0;
    int opt;
    while ((opt = getopt(argc, argv, "t:w:e:")) != -1) {
        if (opt == 't')
            title = optarg;
        else if (opt == 'w')
            seconds = atof(optarg);
        else if (opt == 'e' && strchr(optarg, '=') && settingCount < 64)
            settings[settingCount++] = optarg;
        else
            Usage();
    }
    if (optind >= argc)
        Usage();

    if (XwOpen("mapwatch") != 0 || XwUseDamage("mapwatch") != 0)
        return 2;
    /* Every window the command creates must be seen, so the root is watched
     * before it starts. */
    XwWatchRoot(0, 0);

    /* The child writes its exec moment here, and the errno of a failed exec
     * down a close-on-exec pipe. */
    double *execAt = mmap(NULL, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    int failure[2];
    if (execAt == MAP_FAILED || pipe2(failure, O_CLOEXEC) != 0) {
        perror("mapwatch");
        return 2;
    }
    pid_t child = fork();
    if (child < 0) {
        perror("mapwatch: fork");
        return 2;
    }
    if (child == 0) {
        close(failure[0]);
        for (int i = 0; i < settingCount; ++i)
            putenv(settings[i]);
        *execAt = XwNow();
        execvp(argv[optind], argv + optind);
        int error = errno;
        if (write(failure[1], &error, sizeof error) < 0)
            _exit(127);
        _exit(127);
    }
    close(failure[1]);
    int error = 0;
    if (read(failure[0], &error, sizeof error) == sizeof error) {
        fprintf(stderr, "mapwatch: cannot run %s: %s\n", argv[optind], strerror(error));
        return 2;
    }
    close(failure[0]);

    const double deadline = XwNow() + seconds * 1e3;
    XwWindow *target = NULL;
    int status = 1;
    for (;;) {
        XwEvent e = XwNext(XwNow() + 50 < deadline ? XwNow() + 50 : deadline);
        if (!e.event) {
            if (XwNow() >= deadline) {
                fprintf(stderr, "mapwatch: no window %s painted within %g s\n", title ? title : "", seconds);
                break;
            }
            int ended;
            if (waitpid(child, &ended, WNOHANG) == child) {
                fprintf(stderr, "mapwatch: %s ended before its window showed\n", argv[optind]);
                child = 0;
                break;
            }
            continue;
        }
        const uint8_t type = e.event->response_type & 0x7f;
        if (!target && type == XCB_MAP_NOTIFY) {
            const xcb_map_notify_event_t *map = (const void *)e.event;
            XwWindow *w = XwFind(map->window);
            if (w && map->event == map->window) {
                char *name = title ? XwTitle(map->window) : NULL;
                if (!title || (name && strcmp(name, title) == 0))
                    target = w;
                free(name);
            }
        }
        free(e.event);
        if (target && target->painted) {
            printf("map_ms=%.3f expose_ms=%.3f paint_ms=%.3f window=0x%x late=%d\n", target->mapped - *execAt,
                   target->exposed - *execAt, target->painted - *execAt, target->window, target->late);
            status = 0;
            break;
        }
    }
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
    }
    return status;
}

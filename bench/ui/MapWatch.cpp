/*
 * Times how long a spawned program takes to get its first top-level window mapped, over one X
 * connection that receives structure events for every child of the root window. TimeToFirstMap
 * first discards queued events. It then spawns the program with stderr on /dev/null and
 * QT_QPA_PLATFORM removed, waits for a MapNotify, and kills and reaps the child. It uses the
 * handle unchecked, so callers test Ready first.
 */
#include "MapWatch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <vector>

extern char** environ;

struct TMapWatch::TDisplay {
    Display* handle = nullptr;
    ~TDisplay()
    {
        if (handle)
            XCloseDisplay(handle);
    }
};

namespace {

// XSync makes the server finish every request sent so far, so events left from an earlier run are
// queued before the loop throws them away. A stale map would otherwise end the next wait at once.
void Drain(Display* display)
{
    XSync(display, False);
    XEvent event;
    while (XPending(display))
        XNextEvent(display, &event);
}

bool WaitForMap(Display* display, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    const int fd = ConnectionNumber(display);
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Menus and tool tips are override-redirect; the windows are not.
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return true;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval wait{0, 100000};
        // select returns as soon as the connection has data, so the 100 ms only bounds how late
        // the deadline is noticed, not how late a map is seen.
        select(fd + 1, &fds, nullptr, nullptr, &wait);
    }
    return false;
}

// The children draw on the display, whatever platform the caller uses.
std::vector<char*> ChildEnvironment()
{
    // Only the pointers are copied, so the result holds while environ is unchanged; the trailing
    // null is the end marker posix_spawn needs.
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0)
            environment.push_back(*entry);
    environment.push_back(nullptr);
    return environment;
}

}  // namespace

TMapWatch::TMapWatch() : display_(std::make_unique<TDisplay>())
{
    display_->handle = XOpenDisplay(nullptr);
    if (display_->handle)
        XSelectInput(display_->handle, DefaultRootWindow(display_->handle), SubstructureNotifyMask);
}

TMapWatch::~TMapWatch() = default;

bool TMapWatch::Ready() const
{
    return display_->handle != nullptr;
}

double TMapWatch::TimeToFirstMap(const std::string& program)
{
    Drain(display_->handle);
    std::vector<char*> environment = ChildEnvironment();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // The clock starts before the spawn, so the time includes process creation.
    const auto start = std::chrono::steady_clock::now();
    // The programs' chatter on stderr would garble the report.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return -1;
    const bool mapped = WaitForMap(display_->handle, std::chrono::seconds(30));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The child is killed whether or not it mapped a window; waitpid reaps it so no zombie is
    // left.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return mapped ? seconds : -1;
}

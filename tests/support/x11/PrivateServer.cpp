// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "support/x11/PrivateServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

extern char** environ;

namespace qc::x11::test {

void PrivateServer::start(const char* size, std::vector<const char*> extra)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string fd = std::to_string(fds[1]);
    std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size,
                                     "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    ASSERT_EQ(spawned, 0) << "Xvfb could not be started";

    // Xvfb says its number once it takes connections. With every core busy that has taken more
    // than ten seconds, and minutes beside other servers starting, so the limit, there only to
    // catch a server that never comes up, is the desktop harness's.
    std::string digits;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    bool whole = false;
    while (!whole) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        pollfd readable{fds[0], POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&readable, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1)
            break; // the server ended before it said it
        if (c == '\n')
            whole = true;
        else
            digits.push_back(c);
    }
    close(fds[0]);
    ASSERT_TRUE(whole && !digits.empty()) << "Xvfb did not say its display number within 300 s";
    number = std::stoi(digits);
    display = XOpenDisplay((":" + digits).c_str());
    ASSERT_NE(display, nullptr);
}

void PrivateServer::stop()
{
    if (display != nullptr)
        XCloseDisplay(display);
    display = nullptr;
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

} // namespace qc::x11::test

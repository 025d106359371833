// The standalone program: it names its pseudo-terminal, answers there, and ends on SIGTERM.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "simtest.h"

namespace vxsim::test {
namespace {

using StandaloneProgram = PtyTest;

// Reads one line from the pipe, waiting at most `limit`.
std::string ReadLine(int fd, std::chrono::milliseconds limit)
{
    std::string line;
    const auto end = std::chrono::steady_clock::now() + limit;
    char c = 0;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            if (::read(fd, &c, 1) != 1 || c == '\n') {
                break;
            }
            line += c;
        }
    }
    return line;
}

// The spawned program. It is killed and reaped on every way out of the test, so that a failed
// check leaves no process behind that holds the test's output open (and the test runner with it).
struct Child {
    pid_t pid = 0;
    ~Child()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Sends `sig` and waits at most `limit` for the end; the wait status, or -1 when it runs on.
    int End(int sig, std::chrono::milliseconds limit)
    {
        ::kill(pid, sig);
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid = 0;
        return status;
    }
};

TEST_F(StandaloneProgram, PrintsItsPortAndAnswersThere)
{
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char program[] = VEXA_SIM_PROGRAM;
    char device[] = "--code";
    char name[] = "61";
    char* argv[] = {program, device, name, nullptr};
    Child child;
    const int spawned = posix_spawn(&child.pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        child.pid = 0;
        ::close(out[0]);
        FAIL() << "cannot start " << program << ": error " << spawned;
    }

    // The pipe stays open until the program has ended: it prints more after
    // the port line, and a closed pipe would end it with SIGPIPE.
    const std::string line = ReadLine(out[0], std::chrono::seconds(10));
    const std::string prefix = "VEXA_COM1=";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    {
        TestHost host(line.substr(prefix.size()));
        EXPECT_TRUE(Replay(host, "> 00 03 55 < 55 > 05 55 < 05 04"));
    }
    const int status = child.End(SIGTERM, std::chrono::seconds(10));
    ::close(out[0]);
    ASSERT_NE(status, -1) << "the program does not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace vxsim::test

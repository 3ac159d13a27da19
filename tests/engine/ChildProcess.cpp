/*
 * Runs a callable in a forked child, so that its memory, processor time, hangs and changed rights
 * stay out of the test process. RunInChild gets a measured result back through a pipe,
 * AsUnprivilegedUser an exit status.
 */
#include "tests/engine/ChildProcess.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvanel::test {

ChildResult RunInChild(const std::function<void()>& body, int seconds)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        try {
            body();
        } catch (...) {
        }
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        const ChildResult result{true, usage.ru_maxrss,
                                 static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6};
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    ChildResult result;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    const bool reported = child > 0 && ::poll(&ready, 1, seconds * 1000) == 1 &&
        ::read(pipeEnds[0], &result, sizeof result) == sizeof result;
    if (!reported)
        result = {};
    ::close(pipeEnds[0]);
    // A failed fork gives -1, which kill would take for every process it may signal. A child that
    // has already ended stays a zombie until waitpid, so its number cannot have passed to another
    // process.
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return result;
}

int AsUnprivilegedUser(const std::function<int()>& body)
{
    if (::geteuid() != 0)
        return body();
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups go first: after setuid the process may no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(255);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 255;
    return WEXITSTATUS(status);
}

}  // namespace orvanel::test

#pragma once
// Running a piece of a test in a child process: to measure its peak memory on
// its own, to end it when it hangs, or to kill it at a chosen moment.

#include <sys/types.h>

#include <functional>

namespace orvanel::test {

struct ChildResult {
    bool finished = false;   // ran to its end within the time given
    long peakKilobytes = 0;  // the child's peak resident size
    double cpuSeconds = 0;   // the processor time the child used, user and system
};

// Runs `body` in a forked child and waits at most `seconds` for it; a child
// still running then is killed. Exceptions in `body` end the child too.
ChildResult RunInChild(const std::function<void()>& body, int seconds);

// `body`'s result, run as a user whom permissions bind: here, or, when the
// test runs as root, in a child process that has become "nobody" (uid and gid
// 65534). Folders it must use need permissions for others then. The result
// must fit an exit status (0 to 254).
int AsUnprivilegedUser(const std::function<int()>& body);

}  // namespace orvanel::test

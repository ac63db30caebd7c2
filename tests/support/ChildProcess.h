// Runs the built tessel-cli as a child process, with limits set in the child before it starts.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tessel::test {

struct ChildOptions {
    std::function<void()> setup;   // runs in the child before exec: limits, signals, user
    std::filesystem::path output;  // standard output and error go to output.out and output.err
};

pid_t startCli(const std::vector<std::string>& arguments, const ChildOptions& options);

struct ChildResult {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string out, err;
};

ChildResult waitForChild(pid_t pid, const ChildOptions& options);

ChildResult runCli(const std::vector<std::string>& arguments, const ChildOptions& options);

// In the child: drops root's rights (to "nobody") so that file permissions apply; does nothing for
// an ordinary user. Returns false when that cannot be done.
bool dropRootRights();
unsigned nobodyId();

}  // namespace tessel::test

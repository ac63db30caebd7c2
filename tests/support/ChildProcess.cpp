#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "TestFiles.h"

namespace tessel::test {

pid_t startCli(const std::vector<std::string>& arguments, const ChildOptions& options) {
    const std::string out = options.output.string() + ".out", err = options.output.string() + ".err";
    std::vector<std::string> all{TESSEL_CLI};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int in = open("/dev/null", O_RDONLY);
        if (o < 0 || e < 0 || in < 0)
            _exit(126);
        dup2(o, 1);
        dup2(e, 2);
        dup2(in, 0);
        if (options.setup)
            options.setup();
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

ChildResult waitForChild(pid_t pid, const ChildOptions& options) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    ChildResult result;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    for (auto [suffix, text] : {std::pair{".out", &result.out}, std::pair{".err", &result.err}}) {
        const std::filesystem::path file = options.output.string() + suffix;
        if (!std::filesystem::exists(file))
            continue;  // killed before it got that far
        *text = readFile(file);
        std::filesystem::remove(file);
    }
    return result;
}

ChildResult runCli(const std::vector<std::string>& arguments, const ChildOptions& options) {
    return waitForChild(startCli(arguments, options), options);
}

unsigned nobodyId() {
    const passwd* nobody = getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

bool dropRootRights() {
    if (geteuid() != 0)
        return true;
    const unsigned id = nobodyId();
    return setgroups(0, nullptr) == 0 && setgid(id) == 0 && setuid(id) == 0;
}

}  // namespace tessel::test

// Text for the console. On Windows, while it lives, std::cout and std::cerr write to a console as
// UTF-16 (WriteConsoleW): the console shows every letter of the UTF-8 text, whatever its code page,
// and the code page is left as the user set it. Redirected to a file or a pipe, their bytes go out
// unchanged. Elsewhere the terminal takes the bytes as they are, and this does nothing.
#pragma once

#include <memory>

namespace tessel::platform {

class ConsoleText {
public:
    ConsoleText();
    ~ConsoleText();
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;

    // True while some ConsoleText shows standard output's UTF-8 text on a console.
    static bool showsStdout();

private:
    struct Streams;
    std::unique_ptr<Streams> streams_;
};

}  // namespace tessel::platform

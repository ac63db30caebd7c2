#include "Terminal.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <conio.h>
#include <io.h>
#include <windows.h>
#else
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>
#include <clocale>
#include <cstring>
#endif

namespace tessel::platform {

#ifdef _WIN32

bool stdoutIsTerminal() {
    return _isatty(_fileno(stdout)) != 0;
}

bool stdoutIsUtf8Terminal() {
    return _isatty(_fileno(stdout)) && GetConsoleOutputCP() == CP_UTF8;
}

std::optional<std::string> readSecret(const std::string& prompt) {
    if (!_isatty(_fileno(stdin)))
        return std::nullopt;
    std::cerr << prompt << std::flush;
    std::string line;
    for (int c = _getch(); c != '\r' && c != '\n' && c != EOF; c = _getch()) {
        if (c == '\b') {
            if (!line.empty())
                line.pop_back();
        } else {
            line += static_cast<char>(c);
        }
    }
    std::cerr << "\n";
    return line;
}

#else

bool stdoutIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

bool stdoutIsUtf8Terminal() {
    if (!isatty(STDOUT_FILENO))
        return false;
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

std::optional<std::string> readSecret(const std::string& prompt) {
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    std::cerr << prompt << std::flush;
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string line;
    bool ok = static_cast<bool>(std::getline(std::cin, line));
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::cerr << "\n";
    if (!ok)
        return std::nullopt;
    return line;
}

#endif

}  // namespace tessel::platform

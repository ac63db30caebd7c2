#include "ShortenPath.h"

namespace tessel::window {

namespace {

struct Separators {
    char separator;
    std::string root;      // a directory part that is only the separator
    std::string ellipsis;  // "...\" or ".../"
    std::string cutRoot;   // "\...\" or "/.../"
};

Separators separatorsOf(PathStyle style) {
    const char s = style == PathStyle::Windows ? '\\' : '/';
    return {s, std::string(1, s), std::string("...") + s, s + std::string("...") + s};
}

// Removes the first count characters (not bytes) of a UTF-8 text.
void removeCharacters(std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;  // a continuation byte of the same character
    }
    text.erase(0, at);
}

// Cuts the first directory off dir, leaving "...\" where it was.
void cutFirstDirectory(std::string& dir, const Separators& s) {
    if (dir == s.root) {
        dir.clear();
        return;
    }
    const bool leading = !dir.empty() && dir.front() == s.separator;
    if (leading)
        dir.erase(0, 1);
    if (!dir.empty() && dir.front() == '.')
        removeCharacters(dir, 4);  // the "...\" of an earlier cut
    const std::size_t at = dir.find(s.separator);
    dir = at != std::string::npos ? s.ellipsis + dir.substr(at + 1) : std::string();
    if (leading)
        dir.insert(dir.begin(), s.separator);
}

}  // namespace

std::string ShortenPath(const std::string& path, int maxWidth, const TextWidth& width, PathStyle style) {
    const Separators s = separatorsOf(style);
    std::string result = path;

    const std::size_t split = path.find_last_of(style == PathStyle::Windows ? "\\:" : "/");
    const std::size_t nameAt = split == std::string::npos ? 0 : split + 1;
    std::string dir = path.substr(0, nameAt);
    const std::string name = path.substr(nameAt);
    std::string drive;
    if (style == PathStyle::Windows && dir.size() >= 2 && dir[1] == ':') {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }

    while ((!dir.empty() || !drive.empty()) && width(result) > maxWidth) {
        if (dir == s.cutRoot) {
            drive.clear();
            dir = s.ellipsis;
        } else if (dir.empty()) {
            drive.clear();
        } else {
            cutFirstDirectory(dir, s);
        }
        result = drive + dir + name;
    }
    return result;
}

}  // namespace tessel::window

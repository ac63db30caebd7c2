#include "CodePage.h"

#include <array>

#ifdef _WIN32
#include <windows.h>
#include <vector>
#else
#include <iconv.h>

#include "OemTable.h"
#endif

namespace tessel::platform {

#ifdef _WIN32

std::string oemToAnsi(std::string_view oem) {
    std::string out(oem);
    if (!out.empty())
        OemToCharBuffA(out.data(), out.data(), static_cast<DWORD>(out.size()));
    return out;
}

std::string ansiToUtf8(std::string_view ansi) {
    if (ansi.empty())
        return {};
    int wide = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(wide));
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), buffer.data(), wide);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::optional<std::string> utf8ToAnsi(std::string_view utf8) {
    if (utf8.empty())
        return std::string();
    const int size = static_cast<int>(utf8.size());
    int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (wide <= 0)
        return std::nullopt;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(wide));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, buffer.data(), wide);
    BOOL defaulted = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, buffer.data(), wide, nullptr, 0, nullptr,
                                    &defaulted);
    if (bytes <= 0 || defaulted)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, buffer.data(), wide, out.data(), bytes, nullptr,
                        &defaulted);
    // A character of a multi-byte code page may come back as another: only what returns as it was counts.
    if (defaulted || ansiToUtf8(out) != utf8)
        return std::nullopt;
    return out;
}

#else

namespace {

// Converts one byte with iconv; empty when the target code page has no such character.
std::string convertByte(const char* from, const char* to, unsigned char byte) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0)
        return {};
    return std::string(out, static_cast<std::size_t>(outPtr - out));
}

struct Tables {
    std::array<std::string, 128> ansiToUtf8{};

    Tables() {
        for (int i = 0; i < 128; ++i) {
            auto byte = static_cast<unsigned char>(128 + i);
            std::string utf8 = convertByte("CP1252", "UTF-8", byte);
            if (utf8.empty()) {
                // The five unassigned CP1252 bytes: Windows shows them as the C1 controls.
                utf8 = {static_cast<char>(0xC2), static_cast<char>(byte)};
            }
            ansiToUtf8[i] = utf8;
        }
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

}  // namespace

std::string oemToAnsi(std::string_view oem) {
    return cp437ToCp1252(oem);
}

std::string ansiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 128) {
            out += c;
        } else {
            out += tables().ansiToUtf8[byte - 128];
        }
    }
    return out;
}

std::optional<std::string> utf8ToAnsi(std::string_view utf8) {
    const auto& upper = tables().ansiToUtf8;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        if (static_cast<unsigned char>(utf8[at]) < 128) {
            out += utf8[at++];
            continue;
        }
        // No UTF-8 character is the start of another: at most one of the 128 matches here.
        std::size_t i = 0;
        while (i < upper.size() && utf8.substr(at, upper[i].size()) != upper[i])
            ++i;
        if (i == upper.size())
            return std::nullopt;
        out += static_cast<char>(128 + i);
        at += upper[i].size();
    }
    return out;
}

#endif

}  // namespace tessel::platform

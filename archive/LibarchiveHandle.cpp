#include "archive/LibarchiveHandle.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#ifndef _WIN32
#include <locale.h>
#endif

#include "archive/GzipSource.h"
#include "platform/CodePage.h"

namespace tessel {

namespace {
// libarchive reads the file in blocks of this size.
constexpr std::size_t kReadBlock = 1 << 20;

// libarchive converts names through the thread's locale: for the time of a call it is a UTF-8 one,
// whatever the program's is, so that every name comes out whole. (On Windows libarchive keeps
// names in UTF-16 and needs none.)
class Utf8Names {
public:
#ifdef _WIN32
    Utf8Names() {}
#else
    Utf8Names() {
        static const locale_t utf8 = [] {
            locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
            return made ? made : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
        }();
        if (utf8)
            previous_ = uselocale(utf8);
    }
    ~Utf8Names() {
        if (previous_)
            uselocale(previous_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(0);
#endif
};

bool mentionsEncryption(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("encrypt") != std::string::npos || text.find("password") != std::string::npos ||
           text.find("passphrase") != std::string::npos;
}
}  // namespace

LibarchiveHandle::~LibarchiveHandle() {
    close();
}

void LibarchiveHandle::close() {
    if (archive_)
        archive_read_free(archive_);
    archive_ = nullptr;
    entry_ = nullptr;
}

bool LibarchiveHandle::open(const std::filesystem::path& path) {
    const Utf8Names names;
    close();
    problem_.clear();
    archive_ = archive_read_new();
    if (!archive_) {
        problem_ = "out of memory";
        return false;
    }
    // Only the formats and filters an update may come in: nothing else is recognised.
    const int results[] = {
        archive_read_support_format_7zip(archive_),   archive_read_support_format_rar(archive_),
        archive_read_support_format_rar5(archive_),   archive_read_support_format_tar(archive_),
        archive_read_support_filter_gzip(archive_),   archive_read_support_filter_bzip2(archive_),
        archive_read_support_filter_xz(archive_),     archive_read_support_filter_zstd(archive_),
    };
    for (const int result : results) {
        // ARCHIVE_WARN would mean an outside program does the filter's work: not here.
        if (result != ARCHIVE_OK) {
            problem_ = "the archive library lacks a format or filter (" + problem() + ")";
            close();
            return false;
        }
    }
    // tar stores names as bytes; those of the archivers today are UTF-8.
    archive_read_set_format_option(archive_, "tar", "hdrcharset", "UTF-8");
    if (startsLikeGzip(path)) {
        if (!openGzipSource(archive_, path, problem_)) {
            close();
            return false;
        }
        return true;
    }
#ifdef _WIN32
    const int opened = archive_read_open_filename_w(archive_, path.c_str(), kReadBlock);
#else
    const int opened = archive_read_open_filename(archive_, path.c_str(), kReadBlock);
#endif
    if (opened != ARCHIVE_OK) {
        problem_ = problem();
        close();
        return false;
    }
    return true;
}

LibarchiveHandle::Next LibarchiveHandle::next() {
    const Utf8Names names;
    entry_ = nullptr;
    archive_entry* entry = nullptr;
    const int result = archive_read_next_header(archive_, &entry);
    if (result == ARCHIVE_EOF)
        return Next::End;
    // A warning here is about the header's details (a name libarchive could not convert to the
    // system's character set, which Tessel does not use): the entry itself is there.
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
        problem_ = problem();
        return Next::Failed;
    }
    entry_ = entry;
    return Next::Entry;
}

std::string LibarchiveHandle::problem() const {
    if (archive_) {
        if (const char* text = archive_error_string(archive_))
            return text;
    }
    return problem_;
}

bool LibarchiveHandle::encrypted() const {
    if (!archive_)
        return false;
    return archive_read_has_encrypted_entries(archive_) > 0 || (entry_ && archive_entry_is_encrypted(entry_)) ||
           mentionsEncryption(problem());
}

std::string entryPathUtf8(archive_entry* entry) {
#ifdef _WIN32
    // libarchive keeps the name in UTF-16 here; its own UTF-8 form goes through the C library's
    // locale and fails for letters beyond Latin-1.
    const wchar_t* name = archive_entry_pathname_w(entry);
    return name ? platform::wideToUtf8(name) : std::string();
#else
    const Utf8Names names;
    const char* name = archive_entry_pathname_utf8(entry);
    return name ? std::string(name) : std::string();
#endif
}

}  // namespace tessel

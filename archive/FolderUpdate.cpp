#include "archive/FolderUpdate.h"

#include <algorithm>
#include <vector>

#include "archive/UpdateEntryName.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "unzdll/UnzDll.h"

namespace fs = std::filesystem;

namespace tessel {

namespace {
constexpr std::size_t kPiece = 1 << 20;

// The path inside the folder in UTF-8, "/" between its parts.
std::string relativeText(const fs::path& path, const fs::path& folder) {
    std::string text;
    for (const fs::path& part : path.lexically_relative(folder))
        text += (text.empty() ? "" : "/") + platform::pathText(part);
    return text;
}
}  // namespace

ZipListing listFolderUpdate(const fs::path& folder) {
    ZipListing listing;
    listing.format = UpdateFormat::Folder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return listing;  // Missing
    auto damaged = [&](const std::string& why) {
        listing.state = ZipListing::State::Damaged;
        listing.problem = why;
        listing.entries.clear();
        return listing;
    };
    auto cannotRead = [&](const fs::path& path) {
        return damaged("its file " + platform::pathText(path) + " cannot be read (" + platform::describe(ec) + ")");
    };
    fs::recursive_directory_iterator it(folder, ec);
    if (ec)
        return cannotRead(folder);
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            return cannotRead(it->path());
        const fs::path& path = it->path();
        const fs::file_status own = it->symlink_status(ec);
        if (ec)
            return cannotRead(path);
        if (fs::is_directory(own))
            continue;
        const std::string relative = relativeText(path, folder);
        if (fs::is_symlink(own) || !fs::is_regular_file(own)) {
            listing.leftOut.push_back({relative, fs::is_symlink(own) ? "link" : "special file"});
            continue;
        }
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec)
            return cannotRead(path);
        const UpdateEntryName name = updateEntryName(relative);
        if (!name.refusal.empty())
            return damaged("the name of its file \"" + relative + "\" cannot be used: " + name.refusal);
        ZipDirEntry entry;
        entry.fileName = name.name;
        entry.rawName = relative;
        entry.uncompressedSize = static_cast<std::int64_t>(size);
        listing.entries.push_back(std::move(entry));
    }
    if (ec)
        return cannotRead(folder);
    std::sort(listing.entries.begin(), listing.entries.end(), [](const ZipDirEntry& a, const ZipDirEntry& b) {
        return a.fileName.lowered().bytes() < b.fileName.lowered().bytes();
    });
    for (std::size_t i = 0; i < listing.entries.size(); ++i)
        listing.entries[i].index = i;
    listing.state = ZipListing::State::Complete;
    return listing;
}

void FolderUnzipper::open(const fs::path& folder) {
    folder_ = folder;
}

UnzipResult FolderUnzipper::extract(const ZipDirEntry& entry, const char*, const ChunkWriter& write) {
    const fs::path path = folder_ / platform::pathFromText(entry.rawName);
    platform::File in;
    if (!in.open(path, platform::File::Mode::ReadShared))
        return {UNZ_E_NO_ENTRY, platform::describe(in.error())};
    std::vector<char> buffer(kPiece);
    for (;;) {
        const std::int64_t got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            return {UNZ_E_DATA, platform::describe(in.error())};
        if (got == 0)
            return {UNZ_OK, {}};
        write(buffer.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace tessel

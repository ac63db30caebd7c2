#include "FolderPack.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "OutputName.h"
#include "container/Error.h"
#include "container/LEC_GOB.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/SystemDirs.h"
#include "update/EntryPath.h"
#include "update/Names.h"
#include "update/OutputStream.h"
#include "update/ProgressOutput.h"
#include "update/TemporaryFile.h"

namespace fs = std::filesystem;

namespace tessel {

namespace {

struct PackedFile {
    std::string name;  // the entry's name
    fs::path path;
    std::int64_t length = 0;
};

std::string shown(const fs::path& path) {
    return platform::pathText(path);
}

// True when path is folder or lies somewhere under it.
bool isInside(const fs::path& path, const fs::path& folder) {
    std::error_code pathError, folderError;
    const fs::path a = fs::weakly_canonical(path, pathError), b = fs::weakly_canonical(folder, folderError);
    if (pathError || folderError)
        return false;
    const auto end = std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first;
    return end == b.end() || (end->empty() && std::next(end) == b.end());  // "dir/" ends in an empty part
}

void checkFileNames(const PackRequest& request, const fs::path& temporary) {
    std::error_code ec;
    if (!fs::exists(request.folder, ec))
        throw Error("The folder " + shown(request.folder) + " does not exist");
    if (!fs::is_directory(request.folder, ec))
        throw Error(shown(request.folder) + " is not a folder");
    const std::string container = shown(request.container);
    if (isInside(request.container, request.folder)) {
        throw Error("The container " + container + " cannot be written inside the folder it packs");
    }
    checkOutputName("container", request.container, temporary, request.overwrite);
}

// The entry name of the file at path: its path inside the folder, in the ANSI code page, "\"
// between folders.
std::string entryName(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    auto refuse = [&](const std::string& why) -> Error {
        return Error("The file " + shown(path) + " cannot be packed: " + why);
    };
    std::string name;
    for (const fs::path& part : relative) {
        const std::optional<std::string> ansi = platform::utf8ToAnsi(platform::pathText(part));
        if (!ansi)
            throw refuse("its name has a character that container names (the ANSI code page) cannot hold");
        name += (name.empty() ? "" : "\\") + *ansi;
    }
    name = asciiLower(name);
    if (name.size() >= GOBEntry::kNameSize) {
        throw refuse("its name has " + std::to_string(name.size()) +
                     " characters; a container's entry name can have at most " +
                     std::to_string(GOBEntry::kNameSize - 1));
    }
    if (const EntryPath path = entryPath(name); !path.refusal.empty())
        throw refuse(path.refusal);
    return name;
}

// Every file under the folder, sorted by entry name; folders without anything in them go to empty.
std::vector<PackedFile> collect(const fs::path& folder, std::vector<std::string>& empty) {
    std::vector<PackedFile> files;
    std::error_code ec;
    auto cannotRead = [&](const fs::path& path) {
        return Error("Cannot read " + shown(path) + "\n" + platform::describe(ec));
    };
    fs::recursive_directory_iterator it(folder, ec);
    if (ec)
        throw cannotRead(folder);
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            throw cannotRead(it->path());
        const fs::path& path = it->path();
        const fs::file_status own = it->symlink_status(ec);
        const fs::file_status target = it->status(ec);
        if (fs::is_directory(own)) {
            if (fs::is_empty(path, ec) && !ec)
                empty.push_back(shown(path.lexically_relative(folder)));
            continue;
        }
        if (fs::is_symlink(own) && fs::is_directory(target))
            throw Error(shown(path) + " is a link to a folder; links to folders are not followed");
        if (!fs::is_regular_file(target)) {
            throw Error(fs::exists(target) ? shown(path) + " is neither a file nor a folder"
                                           : shown(path) + " is a link that leads nowhere");
        }
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec)
            throw cannotRead(path);
        if (size > static_cast<std::uintmax_t>(kLargestContainer))
            throw Error("The file " + shown(path) + " is larger than 2 GB, the most a container can hold");
        files.push_back({entryName(path, folder), path, static_cast<std::int64_t>(size)});
    }
    if (ec)
        throw cannotRead(folder);
    std::sort(files.begin(), files.end(),
              [](const PackedFile& a, const PackedFile& b) { return a.name < b.name; });
    for (std::size_t i = 1; i < files.size(); ++i) {
        if (files[i].name == files[i - 1].name) {
            throw Error("The files " + shown(files[i - 1].path) + " and " + shown(files[i].path) +
                        " differ only in the letter case of their names; a container cannot hold both");
        }
    }
    return files;
}

void writeDirectory(OutputStream& out, const std::vector<PackedFile>& files) {
    std::vector<std::uint8_t> bytes(GOBHeader::kSize + files.size() * GOBEntry::kSize);
    GOBHeader header;
    header.Signature = kGobSignature;
    header.DirectoryMark = kGobDirectoryMark;
    header.HeaderWord2 = kGobDirectoryWord;
    header.EntryCount = static_cast<std::int32_t>(files.size());
    header.encode(bytes.data());
    std::int64_t cursor = static_cast<std::int64_t>(bytes.size());
    std::uint8_t* at = bytes.data() + GOBHeader::kSize;
    for (const PackedFile& file : files) {
        GOBEntry entry;
        entry.Offset = static_cast<std::int32_t>(cursor);
        entry.Length = static_cast<std::int32_t>(file.length);
        std::memcpy(entry.Name.data(), file.name.data(), file.name.size());  // the rest stays zero
        entry.encode(at);
        at += GOBEntry::kSize;
        cursor += file.length;
    }
    out.write(bytes.data(), bytes.size());
}

void copyFile(OutputStream& out, const PackedFile& file) {
    platform::File in;
    if (!in.open(file.path, platform::File::Mode::ReadShared))
        throw Error("Cannot open file " + shown(file.path) + "\n" + platform::describe(in.error()));
    if (in.size() != file.length || out.copyFrom(in, 0, file.length) != file.length)
        throw Error("The file " + shown(file.path) + " changed while it was being packed");
}

}  // namespace

PackedFolder packFolder(const PackRequest& request, UpdateHost& host) {
    const fs::path temporary = temporaryFileName(request.container);
    checkFileNames(request, temporary);
    PackedFolder packed;
    const std::vector<PackedFile> files = collect(request.folder, packed.emptyFolders);
    if (files.empty())
        throw Error("The folder " + shown(request.folder) + " has no files to pack");
    std::int64_t total = static_cast<std::int64_t>(GOBHeader::kSize + files.size() * GOBEntry::kSize);
    for (const PackedFile& file : files)
        total += file.length;
    if (total > kLargestContainer)
        throw Error("The container would be larger than 2 GB, the most a container can hold");

    TemporaryFile temp(temporary);
    {
        ProgressOutput out(std::make_unique<FileOutput>(temp.file), host, total);
        writeDirectory(out, files);
        for (const PackedFile& file : files) {
            copyFile(out, file);
            packed.names.push_back(file.name);
            host.processMessages();
        }
        out.flush();
    }
    temp.replace(request.container);
    return packed;
}

}  // namespace tessel

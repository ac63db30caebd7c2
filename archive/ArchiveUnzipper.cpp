#include "archive/ArchiveUnzipper.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "unzdll/UnzDll.h"

namespace tessel {

namespace {
constexpr std::size_t kZeroPiece = 64 * 1024;
}

void ArchiveUnzipper::open(const std::filesystem::path& archive) {
    close();
    if (!reader_.open(archive)) {
        const std::string why = reader_.problem();
        throw Error("The update archive " + platform::pathText(archive) + " cannot be opened" +
                    (why.empty() ? "" : " (" + why + ")"));
    }
    path_ = archive;
    open_ = true;
}

void ArchiveUnzipper::close() {
    reader_.close();
    open_ = false;
    started_ = false;
    dataRead_ = false;
    at_ = 0;
}

UnzipResult ArchiveUnzipper::damaged() const {
    // libarchive names a coder or filter it does not know by its number: not damage.
    const std::string words = reader_.problem();
    if (words.find("codec") != std::string::npos || words.find("Unsupported") != std::string::npos ||
        words.find("not supported") != std::string::npos)
        return {UNZ_E_UNSUPPORTED, "compression method or filter not supported: " + words};
    return {UNZ_E_DATA, words};
}

UnzipResult ArchiveUnzipper::extract(const ZipDirEntry& entry, const char*, const ChunkWriter& write) {
    if (!open_)
        return {UNZ_E_ARGUMENT, "the archive is not open"};
    // Only forward: an entry before the current one (asked for twice) means reading from the start.
    if (started_ && (entry.index < at_ || (entry.index == at_ && dataRead_))) {
        const std::filesystem::path path = path_;
        open(path);
    }
    while (!started_ || at_ < entry.index) {
        // What lies between is read through, not skipped: in a solid archive the next entry's data
        // needs the decoder to have gone through it.
        if (started_ && !dataRead_) {
            const UnzipResult skipped = deliver(-1, [](const char*, std::size_t) {});
            if (skipped.status != UNZ_OK)
                return skipped;
        }
        const LibarchiveHandle::Next next = reader_.next();
        if (next == LibarchiveHandle::Next::Failed)
            return damaged();
        if (next == LibarchiveHandle::Next::End)
            return {UNZ_E_NO_ENTRY, "the archive ends before it"};
        at_ = started_ ? at_ + 1 : 0;
        started_ = true;
        dataRead_ = false;
    }
    if (entryPathUtf8(reader_.entry()) != entry.rawName)
        return {UNZ_E_NO_ENTRY, "another file is in its place"};
    dataRead_ = true;
    return deliver(entry.uncompressedSize, write);
}

UnzipResult ArchiveUnzipper::deliver(std::int64_t size, const ChunkWriter& write) {
    archive* a = reader_.handle();
    static const std::vector<char> zeros(kZeroPiece);
    auto writeZeros = [&](std::int64_t count) {
        while (count > 0) {
            const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(count, kZeroPiece));
            write(zeros.data(), piece);
            count -= static_cast<std::int64_t>(piece);
        }
    };
    std::int64_t position = 0;
    for (;;) {
        const void* data = nullptr;
        std::size_t length = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(a, &data, &length, &offset);
        if (result == ARCHIVE_EOF)
            break;
        // A warning while reading data is a checksum that does not match.
        if (result != ARCHIVE_OK)
            return damaged();
        if (offset < position)
            return {UNZ_E_DATA, "its pieces overlap"};
        const std::int64_t before = position;
        position = offset + static_cast<std::int64_t>(length);
        if (size < 0)
            continue;  // read through, not delivered
        if (offset > size || static_cast<std::int64_t>(length) > size - offset)
            return {UNZ_E_SIZE, {}};
        writeZeros(offset - before);
        if (length > 0)
            write(static_cast<const char*>(data), length);
    }
    // A sparse file may end in a hole.
    if (size >= 0 && position < size && archive_entry_sparse_count(reader_.entry()) > 0)
        writeZeros(size - position);
    return {UNZ_OK, {}};
}

}  // namespace tessel

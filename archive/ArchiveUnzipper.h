// Unpacks entries of a 7z, RAR or tar update archive through libarchive. The archive is read from
// its start to its end once: entries must be asked for in the listing's order, and a solid
// archive is thus decoded once.
#pragma once

#include <cstdint>
#include <filesystem>

#include "archive/LibarchiveHandle.h"
#include "archive/Unzipper.h"

namespace tessel {

class ArchiveUnzipper : public Unzipper {
public:
    void open(const std::filesystem::path& archive) override;
    // password is not used: encrypted archives are refused when listed.
    UnzipResult extract(const ZipDirEntry& entry, const char* password, const ChunkWriter& write) override;
    void close() override;

private:
    // Reads the current entry's data, handing it to write (holes of sparse files as zeros).
    UnzipResult deliver(std::int64_t size, const ChunkWriter& write);
    UnzipResult damaged() const;

    std::filesystem::path path_;
    LibarchiveHandle reader_;
    bool open_ = false;
    std::uint64_t at_ = 0;     // the index of the entry whose header was read last
    bool started_ = false;     // whether any header was read
    bool dataRead_ = false;    // whether the current entry's data has been handed out
};

}  // namespace tessel

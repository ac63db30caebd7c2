// The update archive component: lists an update (a ZIP, 7z, RAR or tar archive, or a folder) and
// extracts single entries of it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/MergedListing.h"
#include "archive/Unzipper.h"
#include "archive/ZipDirectory.h"
#include "platform/UpdateHost.h"

namespace tessel {

class TZipMaster {
public:
    // host receives the component's messages and password questions; unzipper is the engine
    // (nullptr: the unzip module UnzDll.dll, loaded at the first extraction from DLLDirectory or,
    // when that is empty, from the ordinary places).
    explicit TZipMaster(UpdateHost& host, std::unique_ptr<Unzipper> unzipper = nullptr);
    ~TZipMaster();
    TZipMaster(const TZipMaster&) = delete;
    TZipMaster& operator=(const TZipMaster&) = delete;

    // false: the component shows its own messages through the host; true: it shows none.
    bool Unattended = false;
    std::filesystem::path DLLDirectory;

    // Drops the previous listing and lists the archive anew. A missing file lists nothing,
    // silently. A damaged file, or one that is no ZIP archive, shows the component's message and
    // keeps the entries read before the damage; listingDamaged() then tells so.
    void SetZipFileName(const std::filesystem::path& fileName);
    const std::filesystem::path& ZipFileName() const { return zipFileName_; }
    // Several archives listed as one, in the order their updates apply (see mergeListings);
    // ZipFileName() is then the last of them.
    void SetZipFileNames(const std::vector<std::filesystem::path>& fileNames);

    const ZipDirEntry& Entry(int i) const { return listing_.entries.at(static_cast<std::size_t>(i)); }
    const std::vector<ZipDirEntry>& Entries() const { return listing_.entries; }

    // The update's entries that are not taken (links, special files), in the order listed.
    const std::vector<LeftOutEntry>& LeftOut() const { return listing_.leftOut; }

    bool listingDamaged() const { return listing_.state == ZipListing::State::Damaged; }
    // The text of the component's message about a damaged archive.
    std::string listingProblem() const;

    // Extracts entry i, handing its bytes to write piece by piece; exactly its listed size
    // arrives or the extraction fails. Opens the archive on the first call and keeps it open
    // until endExtraction(). Failures show the component's message and throw Error.
    void Extract(int i, const ChunkWriter& write);
    void endExtraction();

    // Sends the component's messages and questions to host from now on; returns the one before.
    UpdateHost& setHost(UpdateHost& host);

    // Unpacking on several threads: each thread extracts through an engine of its own (its own
    // open archive and decoder state). Extract(i, write) above uses the component's own engine.
    struct Engine {
        std::unique_ptr<Unzipper> unzipper;       // for ZIP archives
        std::unique_ptr<Unzipper> archiveReader;  // for 7z, RAR and tar archives
        std::unique_ptr<Unzipper> folderReader;   // for folders
        Unzipper* open = nullptr;                 // the one open, on archive openArchive
        std::size_t openArchive = 0;
    };
    using UnzipperFactory = std::function<std::unique_ptr<Unzipper>()>;
    // Where further engines come from; without one, from the unzip module (see the constructor),
    // unless an engine was given to the constructor: then there are no further engines.
    void setUnzipperFactory(UnzipperFactory factory) { factory_ = std::move(factory); }
    // A further engine, or nullptr when there can be none.
    std::unique_ptr<Engine> newEngine() const;
    // As Extract(i, write), through that engine. Several threads may extract at once, each through
    // its own engine, as long as the entries that take a password are extracted one after another
    // in the listing's order (they share the password that worked last).
    void Extract(int i, const ChunkWriter& write, Engine& engine);
    void endExtraction(Engine& engine);
    // The archive that holds entry i.
    const std::filesystem::path& archiveOf(int i) const;
    // True for an entry that must be unpacked in one stream with the other such entries, by one
    // thread, in order.
    bool sequential(int i) const;

private:
    [[noreturn]] void fail(const std::string& text);
    std::optional<platform::Password> askPassword(const ZipDirEntry& entry, const std::string& problem);
    // The bytes of the password to open the entry with: a typed password's candidates
    // (platform::passwordCandidates) are tried against the entry's password check, and when more
    // than one passes it, each of those is unpacked without delivering until one comes out whole.
    std::string passwordBytes(Unzipper& unzipper, const ZipDirEntry& entry,
                              const platform::Password& password);
    // True when the entry's password check lets the bytes through (delivering none of its data).
    bool passesPasswordCheck(Unzipper& unzipper, const ZipDirEntry& entry, const std::string& bytes);
    // True when the entry unpacks whole with the bytes, its checksum and length right (delivering
    // none of its data).
    bool unpacksWhole(Unzipper& unzipper, const ZipDirEntry& entry, const std::string& bytes);

    // The engine's unzipper for the entries of archive k of the listing, opened on it when it is
    // not yet (closing the one open on another archive).
    Unzipper& engineFor(Engine& engine, std::size_t archive);
    // The format of archive k of the listing.
    UpdateFormat formatOf(std::size_t archive) const;
    // The path of archive k of the listing.
    const std::filesystem::path& archivePath(std::size_t archive) const;

    UpdateHost* host_;
    Engine engine_;  // the component's own
    bool engineGiven_ = false;
    UnzipperFactory factory_;
    std::filesystem::path zipFileName_;
    ZipListing listing_;
    std::optional<platform::Password> password_;   // the last one that worked, for the next encrypted entry
    std::vector<std::filesystem::path> archives_;  // of several archives listed as one, by entries' Archive
    std::vector<UpdateFormat> formats_;            // their formats, or the one archive's
    std::filesystem::path damaged_;                // of those, the one the listing problem is in
};

}  // namespace tessel

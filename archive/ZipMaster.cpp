#include "archive/ZipMaster.h"

#include <utility>

#include "archive/ArchiveUnzipper.h"
#include "archive/FolderUpdate.h"
#include "archive/UnzModule.h"
#include "archive/UpdateListing.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace tessel {

namespace {
constexpr std::uint16_t kStrongEncryption = 0x40;  // general purpose flag bit 6
// How many passwords the user may give for one entry before the update fails.
constexpr int kPasswordTries = 3;

struct PasswordProblem {
    const char* question;  // told when asking again
    const char* failure;   // ends "The password for the file X of the update ..."
};
constexpr PasswordProblem kWrongPassword{"The password is wrong.", "is wrong"};
constexpr PasswordProblem kEmptyPassword{"The password is empty.", "is empty"};
}  // namespace

TZipMaster::TZipMaster(UpdateHost& host, std::unique_ptr<Unzipper> unzipper)
    : host_(&host), engineGiven_(unzipper != nullptr) {
    engine_.unzipper = std::move(unzipper);
}

TZipMaster::~TZipMaster() {
    endExtraction();
}

void TZipMaster::SetZipFileName(const std::filesystem::path& fileName) {
    endExtraction();
    password_.reset();
    archives_.clear();
    damaged_.clear();
    zipFileName_ = fileName;
    listing_ = listUpdate(fileName);
    formats_ = {listing_.format};
    if (listingDamaged() && !Unattended)
        host_->componentMessage(listingProblem());
}

std::string TZipMaster::listingProblem() const {
    if (!listingDamaged())
        return {};
    return "The update archive " + platform::pathText(damaged_.empty() ? zipFileName_ : damaged_) +
           " cannot be used: " + listing_.problem;
}

void TZipMaster::fail(const std::string& text) {
    if (!Unattended)
        host_->componentMessage(text);
    throw Error(text, !Unattended);
}

std::optional<platform::Password> TZipMaster::askPassword(const ZipDirEntry& entry,
                                                          const std::string& problem) {
    return host_->askPassword({entry.fileName.text(), problem});
}

void TZipMaster::Extract(int i, const ChunkWriter& write) {
    Extract(i, write, engine_);
}

void TZipMaster::Extract(int i, const ChunkWriter& write, Engine& engine) {
    const ZipDirEntry& entry = Entry(i);
    const std::string name = entry.fileName.quoted();
    Unzipper& unzipper = engineFor(engine, entry.archive);

    const std::string noPassword =
        "The file " + name + " of the update is protected by a password, and none was given";
    const std::string wrongLength =
        "The file " + name + " of the update is damaged: its data is not as long as the archive says";

    if (entry.flag & kStrongEncryption) {
        fail("The file " + name + " of the update uses an encryption Tessel cannot read");
    }

    // Exactly the listed size must arrive: the new directory records it before any data is written.
    std::int64_t delivered = 0;
    const ChunkWriter counted = [&](const char* data, std::size_t size) {
        if (static_cast<std::int64_t>(size) > entry.uncompressedSize - delivered)
            fail(wrongLength);
        delivered += static_cast<std::int64_t>(size);
        write(data, size);
    };

    // An encrypted entry takes the password that opened the one before it, else asks; a password
    // that does not open it (found before any byte goes out) or an empty one is asked again, as
    // archivers do, up to kPasswordTries times.
    std::optional<platform::Password> password = entry.encrypted() ? password_ : std::nullopt;
    const PasswordProblem* problem = nullptr;
    UnzipResult result;
    for (int tries = 0;;) {
        if (entry.encrypted() && !password) {
            if (tries == kPasswordTries)
                fail("The password for the file " + name + " of the update " + problem->failure);
            password = askPassword(entry, problem ? problem->question : "");
            ++tries;
            if (!password) {
                fail(problem ? "The password for the file " + name + " of the update " + problem->failure
                             : noPassword);
            }
        }
        if (password && password->text.empty()) {
            problem = &kEmptyPassword;
            password.reset();
            continue;
        }
        const std::string bytes = password ? passwordBytes(unzipper, entry, *password) : std::string();
        result = unzipper.extract(entry, password ? bytes.c_str() : nullptr, counted);
        if (result.status == UNZ_E_WRONG_PASSWORD && entry.encrypted() && delivered == 0) {
            // A remembered password is simply asked for anew; one typed for this entry is wrong.
            problem = tries > 0 ? &kWrongPassword : nullptr;
            password.reset();
            continue;
        }
        break;
    }

    const std::string detail = result.message.empty() ? "" : " (" + result.message + ")";
    // Traditional encryption checks a single byte of the password, so one wrong password in 256
    // gets through and shows only as damaged data.
    const std::string orWrongPassword = password ? " (or the password is wrong)" : "";
    switch (result.status) {
        case UNZ_OK:
            if (delivered != entry.uncompressedSize)
                fail(wrongLength);
            if (password)
                password_ = password;
            return;
        case UNZ_E_PASSWORD_REQUIRED:
            fail(noPassword);
        case UNZ_E_WRONG_PASSWORD:
            fail("The password for the file " + name + " of the update is wrong");
        case UNZ_E_CRC:
            fail("The file " + name + " of the update is damaged: its data does not match its checksum" +
                 orWrongPassword);
        case UNZ_E_SIZE:
            fail(wrongLength + orWrongPassword);
        case UNZ_E_UNSUPPORTED:
            fail("The file " + name + " of the update cannot be unpacked" + detail);
        case UNZ_E_NO_ENTRY:
            fail("The file " + name + " cannot be found in the update archive; the archive may have changed" +
                 detail);
        default:
            fail("The file " + name + " of the update is damaged and cannot be unpacked" + detail +
                 orWrongPassword);
    }
}

UpdateHost& TZipMaster::setHost(UpdateHost& host) {
    return *std::exchange(host_, &host);
}

UpdateFormat TZipMaster::formatOf(std::size_t archive) const {
    return archive < formats_.size() ? formats_[archive] : UpdateFormat::Zip;
}

Unzipper& TZipMaster::engineFor(Engine& engine, std::size_t archive) {
    if (engine.open && engine.openArchive != archive)
        endExtraction(engine);  // the entries of each archive come one after another
    if (engine.open)
        return *engine.open;
    const UpdateFormat format = formatOf(archive);
    std::unique_ptr<Unzipper>* unzipper = &engine.unzipper;
    if (readThroughLibarchive(format)) {
        unzipper = &engine.archiveReader;
        if (!*unzipper)
            *unzipper = std::make_unique<ArchiveUnzipper>();
    } else if (format == UpdateFormat::Folder) {
        unzipper = &engine.folderReader;
        if (!*unzipper)
            *unzipper = std::make_unique<FolderUnzipper>();
    } else if (!*unzipper) {
        *unzipper = std::make_unique<UnzModule>(DLLDirectory);
    }
    try {
        engine.openArchive = archive;
        (*unzipper)->open(archivePath(archive));
    } catch (const Error& e) {
        fail(e.what());
    }
    engine.open = unzipper->get();
    return *engine.open;
}

void TZipMaster::endExtraction() {
    endExtraction(engine_);
}

void TZipMaster::endExtraction(Engine& engine) {
    if (engine.open)
        engine.open->close();
    engine.open = nullptr;
}

std::unique_ptr<TZipMaster::Engine> TZipMaster::newEngine() const {
    auto engine = std::make_unique<Engine>();
    if (factory_)
        engine->unzipper = factory_();
    else if (!engineGiven_)
        engine->unzipper = std::make_unique<UnzModule>(DLLDirectory);
    if (!engine->unzipper)
        return nullptr;
    return engine;
}

const std::filesystem::path& TZipMaster::archivePath(std::size_t archive) const {
    return archives_.empty() ? zipFileName_ : archives_.at(archive);
}

const std::filesystem::path& TZipMaster::archiveOf(int i) const {
    return archivePath(Entry(i).archive);
}

bool TZipMaster::sequential(int i) const {
    // A ZIP entry, or a folder's file, is read on its own; a 7z, RAR or tar archive is one stream.
    return readThroughLibarchive(formatOf(Entry(i).archive));
}

void TZipMaster::SetZipFileNames(const std::vector<std::filesystem::path>& fileNames) {
    if (fileNames.size() == 1) {
        SetZipFileName(fileNames.front());
        return;
    }
    endExtraction();
    password_.reset();
    archives_ = fileNames;
    damaged_.clear();
    zipFileName_ = fileNames.empty() ? std::filesystem::path() : fileNames.back();
    std::vector<ZipListing> listings;
    formats_.clear();
    for (const auto& fileName : fileNames) {
        listings.push_back(listUpdate(fileName));
        formats_.push_back(listings.back().format);
        if (listings.back().state == ZipListing::State::Damaged && damaged_.empty())
            damaged_ = fileName;
    }
    listing_ = mergeListings(listings);
    if (listingDamaged() && !Unattended)
        host_->componentMessage(listingProblem());
}

// ZipCrypto checks one byte of the password and WinZip AES two, so a wrong candidate gets through
// the check once in 256 (65536) tries and unpacks to garbage. The right one always gets through, so
// a single candidate that passes is it; of several, the one that unpacks whole. A right password
// thus never shows as damaged data, and no byte of a wrong candidate's garbage goes out.
std::string TZipMaster::passwordBytes(Unzipper& unzipper, const ZipDirEntry& entry,
                                      const platform::Password& password) {
    if (password.form == platform::Password::Form::Bytes)
        return password.text;
    const std::vector<std::string> candidates = platform::passwordCandidates(password.text);
    if (candidates.size() == 1)
        return candidates.front();
    std::vector<const std::string*> passing;
    for (const std::string& candidate : candidates) {
        if (passesPasswordCheck(unzipper, entry, candidate))
            passing.push_back(&candidate);
    }
    if (passing.size() > 1) {
        for (const std::string* candidate : passing) {
            if (unpacksWhole(unzipper, entry, *candidate))
                return *candidate;
        }
    }
    // None passes (the extraction tells the password is wrong), or none unpacks (it tells what).
    return passing.empty() ? candidates.front() : *passing.front();
}

bool TZipMaster::passesPasswordCheck(Unzipper& unzipper, const ZipDirEntry& entry, const std::string& bytes) {
    struct Passed {};  // stops the extraction at its first data: the check lies before it
    try {
        const UnzipResult result = unzipper.extract(entry, bytes.c_str(), [](const char*, std::size_t size) {
            if (size > 0)
                throw Passed{};
        });
        return result.status != UNZ_E_WRONG_PASSWORD;
    } catch (const Passed&) {
        return true;
    }
}

bool TZipMaster::unpacksWhole(Unzipper& unzipper, const ZipDirEntry& entry, const std::string& bytes) {
    std::int64_t length = 0;
    const UnzipResult result = unzipper.extract(entry, bytes.c_str(), [&](const char*, std::size_t size) {
        length += static_cast<std::int64_t>(size);
    });
    return result.status == UNZ_OK && length == entry.uncompressedSize;
}

}  // namespace tessel

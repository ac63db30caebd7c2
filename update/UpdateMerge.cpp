#include "update/UpdateMerge.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "archive/UpdateFormat.h"
#include "container/ContainerReplacement.h"
#include "container/FileNames.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/ProgressOutput.h"
#include "update/UpdateNames.h"
#include "update/UpdateUnpacker.h"
#include "update/UpdateWarnings.h"

namespace fs = std::filesystem;

namespace tessel {

namespace {

// Between pieces of this size the window gets to handle its events.
constexpr std::int64_t kCopySlice = 16 << 20;

// The open archive, closed again whatever happens.
struct ExtractionSession {
    TZipMaster& zip;
    ~ExtractionSession() { zip.endExtraction(); }
};

// The backup's name must be neither the mod file's nor the update's. (The temporary file needs no
// such check: it always gets a name no file has.)
void checkNames(const UpdateRequest& request, const fs::path& backup) {
    if (!request.backup)
        return;
    if (platform::sameFile(backup, request.ModFileName)) {
        throw Error("The mod file " + platform::pathText(request.ModFileName) +
                    " cannot be updated under this name: its backup file " + platform::pathText(backup) +
                    " would be the mod file itself. Rename the mod file first");
    }
    if (platform::sameFile(backup, request.UpdateFileName)) {
        throw Error("The update file " + platform::pathText(request.UpdateFileName) +
                    " has the name Tessel needs for the mod file's backup file. Rename or move the update "
                    "file first");
    }
}

void writeDirectory(OutputStream& out, const UpdatePlan& plan) {
    const std::vector<std::uint8_t> bytes = plan.layout.encodeDirectory();
    out.write(bytes.data(), bytes.size());
}

// Where the kept entries' data begins: after all of the update's.
std::int64_t keptDataStart(const UpdatePlan& plan) {
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        if (plan.entries[i].action == PlanAction::Keep)
            return plan.layout.directory[i].Offset;
    }
    return plan.layout.totalSize;
}

// Hands everything written so far to the file and goes on writing at position; returns where the
// writing was.
std::int64_t moveTo(OutputStream& out, platform::File& file, std::int64_t position) {
    out.flush();
    const std::int64_t was = file.position();
    if (was < 0 || !file.seek(position)) {
        throw Error("Stream write error\n" + platform::describe(file.error()) + " (" +
                    platform::pathText(file.path()) + ")");
    }
    return was;
}

// The listing's entries the update writes, in the new container's order.
std::vector<int> updateEntries(const UpdatePlan& plan) {
    std::vector<int> entries;
    for (const PlannedEntry& entry : plan.entries) {
        if (entry.action != PlanAction::Keep)
            entries.push_back(entry.updateIndex);
    }
    return entries;
}

// Kept entries that lie back to back in the old file, copied in one piece.
struct KeptRun {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::vector<const GOBEntry*> entries;
};

std::vector<KeptRun> keptRuns(const UpdatePlan& plan, const TGOBFile& source) {
    std::vector<KeptRun> runs;
    for (const PlannedEntry& entry : plan.entries) {
        if (entry.action != PlanAction::Keep)
            continue;
        const GOBEntry& old = source.directory()[static_cast<std::size_t>(entry.sourceIndex)];
        const bool joins =
            !runs.empty() && (old.Length == 0 || runs.back().offset + runs.back().length == old.Offset);
        if (!joins)
            runs.push_back({old.Offset, 0, {}});
        runs.back().length += old.Length;
        runs.back().entries.push_back(&old);
    }
    return runs;
}

void copyKeptRun(OutputStream& out, TGOBFile& source, UpdateHost& host, const KeptRun& run,
                 const std::function<void()>& between) {
    for (std::int64_t done = 0; done < run.length;) {
        const std::int64_t slice = std::min(run.length - done, kCopySlice);
        const std::int64_t copied = out.copyFrom(source.stream(), run.offset + done, slice);
        if (copied != slice) {
            // Name the entry the file ended in.
            const std::int64_t end = run.offset + done + copied;
            const GOBEntry* inside = run.entries.front();
            for (const GOBEntry* entry : run.entries) {
                if (entry->Length > 0 && entry->Offset <= end)
                    inside = entry;
            }
            throw Error("Stream read error\nThe mod file ended inside its entry " + inside->name().quoted() +
                        " (" + platform::pathText(source.fileName()) + ")");
        }
        done += slice;
        if (done < run.length) {
            between();
            host.processMessages();
        }
    }
}

// Lays out the new container over the open source, writes it to the temporary file and puts it in
// the container's place; closes the source before the renames.
void rebuild(const UpdateRequest& request, TZipMaster& zip, UpdateHost& host, const MergeOptions& options,
             std::optional<TGOBFile>& source) {
    const UpdatePlan plan = planUpdate(zip.Entries(), *source);
    for (const std::string& warning : updateWarnings(zip.Entries(), *source))
        host.updateWarning(warning);

    TemporaryFile temp(temporaryFileNames(request.ModFileName));
    const fs::path& temporary = temp.name();
    std::unique_ptr<OutputStream> out = std::make_unique<FileOutput>(temp.file);
    if (options.wrapOutput)
        out = options.wrapOutput(std::move(out));
    out = std::make_unique<ProgressOutput>(std::move(out), host, plan.layout.totalSize);

    // The update is unpacked on a second thread while the kernel copies the kept entries to their
    // places after the update's and the disk starts writing them; what has been unpacked is
    // written to its place in between.
    writeDirectory(*out, plan);
    {
        ExtractionSession session{zip};
        UpdateUnpacker unpacker(zip, updateEntries(plan));
        std::int64_t updateAt = moveTo(*out, temp.file, keptDataStart(plan));
        auto writeUnpacked = [&] {
            if (!unpacker.wantsWriting())
                return;
            const std::int64_t keptAt = moveTo(*out, temp.file, updateAt);
            unpacker.write(*out, host, false);
            updateAt = moveTo(*out, temp.file, keptAt);
        };
        for (const KeptRun& run : keptRuns(plan, *source)) {
            copyKeptRun(*out, *source, host, run, writeUnpacked);
            writeUnpacked();
            host.processMessages();
        }
        moveTo(*out, temp.file, updateAt);
        unpacker.write(*out, host, true);
    }
    out->flush();
    out.reset();

    const std::string tempName = platform::pathText(temporary);
    if (auto ec = platform::copyPermissions(request.ModFileName, temp.file)) {
        throw Error("Cannot give " + tempName + " the access rights of the mod file\n" +
                    platform::describe(ec));
    }
    temp.finish();
    source.reset();  // closes the container before it is renamed
    std::optional<fs::path> backup;
    if (request.backup)
        backup = backupFileName(request.ModFileName).file;
    replaceContainer(request.ModFileName, backup, temp, options.replaceFile);
}

}  // namespace

UpdatePlan planUpdate(const std::vector<ZipDirEntry>& listing, const TGOBFile& source) {
    const UpdateNames update(listing);
    std::unordered_set<std::string> containerNames;
    for (const GOBEntry& entry : source.directory())
        containerNames.insert(entry.name().lowered().bytes());

    UpdatePlan plan;
    std::vector<GOBEntry> directory;
    std::vector<std::int64_t> lengths;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const ZipDirEntry& zipEntry = listing[i];
        const EntryName name = zipEntry.fileName.lowered();
        if (name.size() >= GOBEntry::kNameSize) {
            throw Error("The name of the file " + zipEntry.fileName.quoted() + " of the update has " +
                        std::to_string(name.size()) +
                        " characters; a mod file's entry name can have at most " +
                        std::to_string(GOBEntry::kNameSize - 1));
        }
        PlannedEntry entry;
        entry.action = containerNames.count(name.bytes()) ? PlanAction::Replace : PlanAction::Add;
        entry.length = zipEntry.uncompressedSize;
        entry.updateIndex = static_cast<int>(i);
        plan.entries.push_back(entry);
        directory.emplace_back().setName(name);  // the rest of the name stays zero
        lengths.push_back(entry.length);
    }
    const auto& sourceDirectory = source.directory();
    for (std::size_t i = 0; i < sourceDirectory.size(); ++i) {
        const GOBEntry& old = sourceDirectory[i];
        if (update.IsInUpdate(old.name()))
            continue;
        if (!source.holdsData(old)) {
            throw Error("The mod file " + platform::pathText(source.fileName()) + " is damaged: its entry " +
                        old.name().quoted() + " (offset " + std::to_string(old.Offset) + ", length " +
                        std::to_string(old.Length) + ") lies outside the file");
        }
        PlannedEntry entry;
        entry.action = PlanAction::Keep;
        entry.length = old.Length;
        entry.sourceIndex = static_cast<int>(i);
        plan.entries.push_back(entry);
        directory.push_back(old);  // all 128 bytes of the name, as stored
        lengths.push_back(entry.length);
    }
    plan.layout =
        layOutContainer(source.header(), std::move(directory), lengths,
                        "The updated mod file would be larger than 2 GB, the most a mod file can hold");
    return plan;
}

std::optional<UpdateOutcome> warnOfMissingFile(const UpdateRequest& request, UpdateHost& host) {
    for (const fs::path& earlier : request.earlierUpdateFileNames) {
        if (!updateExists(earlier)) {
            host.warning(platform::fileDoesNotExist(platform::pathText(earlier)));
            return UpdateOutcome::UpdateFileMissing;
        }
    }
    if (!updateExists(request.UpdateFileName)) {
        host.warning(platform::fileDoesNotExist(request.updateCaption));
        return UpdateOutcome::UpdateFileMissing;
    }
    if (!platform::fileExists(request.ModFileName)) {
        host.warning(platform::fileDoesNotExist(request.modCaption));
        return UpdateOutcome::ModFileMissing;
    }
    return std::nullopt;
}

UpdateOutcome applyUpdate(const UpdateRequest& request, TZipMaster& zip, UpdateHost& host,
                          const MergeOptions& options) {
    if (const std::optional<UpdateOutcome> missing = warnOfMissingFile(request, host))
        return *missing;
    host.setUpdating(true);
    host.setStatus(kStatusUpdating);

    const fs::path backup = backupFileName(request.ModFileName).file;
    checkNames(request, backup);
    for (const fs::path& earlier : request.earlierUpdateFileNames) {
        UpdateRequest one = request;
        one.UpdateFileName = earlier;
        checkNames(one, backup);
    }
    if (platform::isReadOnly(request.ModFileName)) {
        throw Error("The mod file " + platform::pathText(request.ModFileName) +
                    " is read-only, so Tessel cannot replace it");
    }

    zip.SetZipFileNames(request.updateFileNames());
    if (zip.listingDamaged())
        throw Error(zip.listingProblem(), !zip.Unattended);

    std::optional<TGOBFile> source(std::in_place, request.ModFileName);
    const GOBHeader header = source->header();
    try {
        rebuild(request, zip, host, options, source);
    } catch (const Error& e) {
        throw explainFailure(e, header, request.ModFileName);
    }

    host.setUpdating(false);
    host.setStatus(kStatusCompleted);
    return UpdateOutcome::Completed;
}

}  // namespace tessel

// The unpacking on several threads: the same bytes as on one, the first failure in the entries'
// order reported with everything stopped, password questions in order on the calling thread, a
// run ended by the window in the middle, and the rule for the number of threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "platform/Error.h"
#include "support/GobBuilder.h"
#include "support/RecordingHost.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"
#include "unzdll/UnzDll.h"
#include "update/UnpackBudget.h"
#include "update/UpdateMerge.h"
#include "update/UpdateUnpacker.h"

namespace fs = std::filesystem;
using namespace tessel;
using namespace tessel::test;

namespace {

constexpr std::uint64_t MB = 1u << 20;

// What the stand-in engines of one run share: the entries' data, how long each takes before its
// first byte, which fail, and which threads unpacked at once.
struct Script {
    std::map<std::string, std::string> data;
    std::map<std::string, int> delayMs;
    std::map<std::string, std::pair<int, std::size_t>> failures;  // status, after this many bytes
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> engines{0};
};

// An engine without the module that takes its time, in pieces of varying sizes.
class PacedUnzipper : public Unzipper {
public:
    explicit PacedUnzipper(std::shared_ptr<Script> script) : script_(std::move(script)) {
        ++script_->engines;
    }
    void open(const fs::path&) override {}
    void close() override {}
    UnzipResult extract(const ZipDirEntry& entry, const char*, const ChunkWriter& write) override {
        const int now = ++script_->running;
        int most = script_->mostAtOnce;
        while (now > most && !script_->mostAtOnce.compare_exchange_weak(most, now)) {
        }
        struct Leave {
            Script& s;
            ~Leave() { --s.running; }
        } leave{*script_};
        if (auto delay = script_->delayMs.find(entry.rawName); delay != script_->delayMs.end())
            std::this_thread::sleep_for(std::chrono::milliseconds(delay->second));
        const std::string& bytes = script_->data.at(entry.rawName);
        std::size_t end = bytes.size();
        auto failure = script_->failures.find(entry.rawName);
        if (failure != script_->failures.end())
            end = std::min(end, failure->second.second);
        std::size_t piece = 1000;
        for (std::size_t at = 0; at < end; at += piece, piece = piece * 7 % 300001 + 1)
            write(bytes.data() + at, std::min(piece, end - at));
        if (failure != script_->failures.end())
            return {failure->second.first, "stand-in failure"};
        return {};
    }

private:
    std::shared_ptr<Script> script_;
};

std::string pattern(std::size_t size, int seed) {
    std::string out(size, '\0');
    std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed);
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
    }
    return out;
}

class Collect : public OutputStream {
public:
    std::string bytes;
    void write(const void* data, std::size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
    }
    std::int64_t copyFrom(platform::File&, std::int64_t, std::int64_t) override { return 0; }
    void flush() override {}
};

// A host that gives up in the middle of the run, as the window does when it goes away.
class LeavingHost : public RecordingHost {
public:
    int leaveAt = 0;
    void processMessages() override {
        RecordingHost::processMessages();
        if (eventPumps == leaveAt)
            throw Error("The window was closed");
    }
};

// An update of many entries of mixed methods and sizes, empty ones among them, each method named
// in its header (the stand-in engine ignores it; the memory estimate does not).
struct Update {
    TempDir dir;
    fs::path zipPath = dir / "update.zip";
    fs::path modPath = dir / "mymod.gob";
    std::vector<ZipItem> items;
    std::shared_ptr<Script> script = std::make_shared<Script>();

    explicit Update(int count = 40) {
        const std::uint16_t methods[] = {0, 8, 9, 12, 14, 93, 95, 98};
        for (int i = 0; i < count; ++i) {
            const std::size_t size = i % 7 == 3    ? 0
                                     : i % 11 == 5 ? 7 * MB + 13
                                                   : static_cast<std::size_t>(i * 9973 % 400000);
            ZipItem item{"new/file" + std::to_string(i) + ".dat", pattern(size, i)};
            item.method = methods[i % 8];
            items.push_back(item);
            script->delayMs[item.name] = (i * 37) % 5 * 3;  // later entries often finish first
        }
        // A PPMd model of 256 MB: more than the whole budget, so unpacked alone.
        ZipItem big{"new/big-model.dat", std::string("\xF5\x0F", 2) + pattern(100000, 99)};
        big.method = 98;
        items.insert(items.begin() + count / 2, big);
        for (const ZipItem& item : items)
            script->data[item.name] = item.data;
        writeFile(zipPath, buildZip(items));
        GobSpec gob;
        gob.items.push_back(GobItem{"keep.mat", "kept data", std::nullopt, std::nullopt});
        writeFile(modPath, buildGob(gob));
    }

    std::unique_ptr<TZipMaster> component(UpdateHost& host) const {
        auto zip = std::make_unique<TZipMaster>(host, std::make_unique<PacedUnzipper>(script));
        zip->setUnzipperFactory([s = script] { return std::make_unique<PacedUnzipper>(s); });
        zip->Unattended = false;
        zip->SetZipFileName(zipPath);
        return zip;
    }

    std::string unpacked(unsigned cores, int* threads = nullptr) const {
        RecordingHost host;
        auto zip = component(host);
        std::vector<int> order;
        for (int i = static_cast<int>(zip->Entries().size()) - 1; i >= 0; --i)
            order.push_back(i);  // written in another order than listed
        Collect out;
        {
            UpdateUnpacker unpacker(*zip, order, cores);
            if (threads)
                *threads = unpacker.threads();
            unpacker.write(out, host, true);
        }
        zip->endExtraction();
        EXPECT_EQ(host.callsFromOtherThreads, 0);
        return out.bytes;
    }

    std::string expected() const {
        std::string all;
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            all += it->data;
        return all;
    }

    UpdateOutcome apply(UpdateHost& host) const {
        auto zip = component(host);
        UpdateRequest request{zipPath, modPath, false, "update caption", "mod caption"};
        return applyUpdate(request, *zip, host, {});
    }
};

TEST(Unpacker, SeveralThreadsGiveTheSameBytesAsOne) {
    Update update;
    int threads = 0;
    const std::string one = update.unpacked(1, &threads);
    EXPECT_EQ(threads, 1);
    EXPECT_EQ(one, update.expected());
    const std::string four = update.unpacked(4, &threads);
    EXPECT_EQ(threads, 4);
    EXPECT_GT(update.script->mostAtOnce.load(), 1);
    EXPECT_EQ(four.size(), one.size());
    EXPECT_TRUE(four == one) << "the unpacked data differs";

    // Through the whole update as well: the container holds every entry's data.
    RecordingHost host;
    update.apply(host);
    const std::vector<GobItem> result = readGob(readFile(update.modPath));
    std::set<std::string> found;
    for (const GobItem& item : result)
        found.insert(item.data);
    for (const ZipItem& item : update.items)
        EXPECT_TRUE(found.count(item.data)) << item.name;
    EXPECT_EQ(host.callsFromOtherThreads, 0);
}

TEST(Unpacker, FirstFailureInOrderIsReportedAndTheContainerStays) {
    Update update;
    const std::string original = readFile(update.modPath);
    // Entry 12 is slow and damaged; a later one fails at once, long before it.
    const std::string middle = update.items[12].name, later = update.items[30].name;
    const std::string shown = "new\\file12.dat";
    update.script->delayMs[middle] = 150;
    update.script->failures[middle] = {UNZ_E_DATA, 10};
    update.script->failures[later] = {UNZ_E_CRC, 0};
    RecordingHost host;
    try {
        update.apply(host);
        FAIL() << "the update did not fail";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(shown), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
    // The component's own message of the first failure only.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find(shown), std::string::npos);
    EXPECT_EQ(readFile(update.modPath), original);
    EXPECT_FALSE(fs::exists(update.dir / "mymod.tmp"));
    EXPECT_EQ(host.callsFromOtherThreads, 0);
}

TEST(Unpacker, PasswordsAreAskedInOrderOnTheCallingThread) {
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> answers;
        bool succeeds;
    };
    for (const Case& c : {Case{"one password opens them all", {"secret"}, true},
                          Case{"the question is cancelled", {std::nullopt}, false}}) {
        SCOPED_TRACE(c.name);
        Update update(24);
        for (int i : {5, 9, 17})
            update.items[static_cast<std::size_t>(i)].flags = 1;
        writeFile(update.zipPath, buildZip(update.items));
        const std::string original = readFile(update.modPath);
        RecordingHost host;
        host.passwords = c.answers;
        if (c.succeeds) {
            update.apply(host);
            EXPECT_NE(readFile(update.modPath), original);
        } else {
            try {
                update.apply(host);
                ADD_FAILURE() << "the update did not fail";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find("none was given"), std::string::npos) << e.what();
            }
            EXPECT_EQ(readFile(update.modPath), original);
        }
        // Asked once, for the first encrypted entry in the container's order, and on this thread.
        ASSERT_EQ(host.passwordQuestions.size(), 1u);
        EXPECT_EQ(host.passwordQuestions[0], "new\\file5.dat");
        EXPECT_EQ(host.callsFromOtherThreads, 0);
    }
}

TEST(Unpacker, WindowGoingAwayMidwayStopsEveryThread) {
    for (int leaveAt : {1, 5, 20}) {
        SCOPED_TRACE(leaveAt);
        Update update;
        const std::string original = readFile(update.modPath);
        LeavingHost host;
        host.leaveAt = leaveAt;
        EXPECT_THROW(update.apply(host), Error);
        EXPECT_EQ(readFile(update.modPath), original);
        EXPECT_FALSE(fs::exists(update.dir / "mymod.tmp"));
        EXPECT_EQ(update.script->running.load(), 0);
    }
}

TEST(UnpackBudget, ThreadsFollowTheCoresAndTheMemory) {
    struct Row {
        const char* name;
        unsigned cores;
        std::size_t entries;
        std::uint64_t budget, buffers, decoder;
        int threads;
    };
    const Row rows[] = {
        {"one core", 1, 80, 256 * MB, 6 * MB, 1 * MB, 1},
        {"two cores", 2, 80, 256 * MB, 6 * MB, 1 * MB, 2},
        {"cores unknown", 0, 80, 256 * MB, 6 * MB, 1 * MB, 1},
        {"fewer entries than cores", 8, 3, 256 * MB, 6 * MB, 1 * MB, 3},
        {"no entries", 8, 0, 256 * MB, 6 * MB, 1 * MB, 1},
        {"the budget holds two", 8, 80, 256 * MB, 6 * MB, 100 * MB, 2},
        {"the budget holds none", 8, 80, 256 * MB, 6 * MB, 300 * MB, 1},
        {"many cores", 64, 1000, 256 * MB, 6 * MB, 1 * MB, 36},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(unpackThreads(row.cores, row.entries, row.budget, row.buffers, row.decoder), row.threads)
            << row.name;
    }
}

TEST(UnpackBudget, DecoderMemoryFromTheMethodAndTheStreamsHead) {
    using Head = std::vector<std::uint8_t>;
    struct Row {
        const char* name;
        std::uint16_t method;
        std::int64_t size;
        Head head;
        std::uint64_t memory;
    };
    const Head lzma16m{9, 20, 5, 0, 93, 0, 0, 0, 1};  // lc 3, lp 0, pb 2; 16 MB dictionary
    const Row rows[] = {
        {"stored", 0, 100 * MB, {}, 1 * MB},
        {"deflate64", 9, 100 * MB, {}, 1 * MB},
        {"bzip2", 12, 100 * MB, {}, 5 * MB},
        {"lzma: its dictionary", 14, 100 * MB, lzma16m, 17 * MB + (0x600u << 3)},
        {"lzma: no more than its data", 14, 2 * MB, lzma16m, 3 * MB + (0x600u << 3)},
        {"lzma: head unknown", 14, 40 * MB, {}, 41 * MB + (0x600u << 12)},
        {"ppmd: its model", 98, 100 * MB, {0xF5, 0x00}, 17 * MB},
        {"ppmd: head unknown", 98, 1 * MB, {}, 257 * MB},
        {"xz: no more than its data", 95, 3 * MB, {}, 4 * MB},
        {"zstd: no more than its data", 93, 0, {}, 1 * MB},
        {"an unknown method (AES)", 99, 1, {}, 257 * MB},
    };
    for (const Row& row : rows)
        EXPECT_EQ(decoderMemory(row.method, row.size, row.head), row.memory) << row.name;
}

}  // namespace

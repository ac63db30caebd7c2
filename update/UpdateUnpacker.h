// Unpacks the update's entries on threads of their own, ahead of their writing, so that the
// unpacking and the copying of the kept entries go on at the same time. Several threads unpack
// entries at once, each through its own engine (its own open archive and decoder state), within a
// memory budget (UnpackBudget.h); the data reaches the writing in the entries' order, through a
// few buffers of each thread. Everything that reaches the host (the zip component's messages and
// password questions, the window's events) does so on the calling thread, in the entries' order:
// the component's questions wait until that thread answers them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/ZipMaster.h"
#include "platform/OutputStream.h"
#include "platform/UpdateHost.h"

namespace tessel {

class UpdateUnpacker {
public:
    // Starts unpacking the entries of the component's listing with these indices, to be written in
    // this order, on up to `cores` threads (0: as many as the processor has).
    // The component must stay untouched by the calling thread until the unpacker is destroyed.
    UpdateUnpacker(TZipMaster& zip, std::vector<int> entries, unsigned cores = 0);
    // Stops the unpacking (when it has not ended) and waits for the threads.
    ~UpdateUnpacker();
    UpdateUnpacker(const UpdateUnpacker&) = delete;
    UpdateUnpacker& operator=(const UpdateUnpacker&) = delete;

    // True when enough has been unpacked to be worth writing now, or the component waits for an
    // answer, or the unpacking has failed.
    bool wantsWriting();
    // Writes the unpacked data to out in order, answers the component's questions through host
    // and lets the window handle its events between entries and large pieces. Without waiting it
    // returns when nothing more is ready; with waiting, once every entry is written. Rethrows the
    // unpacking's failure (of the first entry that failed) where it happened.
    void write(OutputStream& out, UpdateHost& host, bool wait);

    // How many threads unpack.
    int threads() const { return static_cast<int>(workers_.size()); }

private:
    struct Event {
        enum Kind { Data, EntryEnd, Question, Message, Failed };
        explicit Event(Kind k = Data) : kind(k) {}
        Kind kind;
        int worker = 0;
        int block = 0;
        std::size_t offset = 0;
        std::size_t size = 0;
        std::string text;
        std::string problem;  // of a password question
        std::exception_ptr failure;
    };
    struct Block {
        std::vector<char> data;  // allocated when first filled
        int pending = 0;         // pieces of it not written yet
        bool filling = false;
    };
    struct Worker {
        std::unique_ptr<TZipMaster::Engine> engine;  // nullptr: the component's own
        std::vector<Block> blocks;
        std::deque<int> free;
        int filling = -1;  // the block being filled, or none
        std::size_t filled = 0;
        std::size_t published = 0;       // of the block being filled: what went to the writing
        std::size_t position = 0;        // the place among the entries being unpacked
        std::deque<std::size_t> handed;  // entries to be unpacked in one stream, given by others
        std::uint64_t memory = 0;        // reserved for the entry being unpacked
        bool waitingForBlock = false;
        std::optional<std::optional<platform::Password>> reply;  // to its pending question
        std::thread thread;
    };
    // Carries the component's host calls from an unpacking thread to the calling one.
    class Relay : public UpdateHost {
    public:
        explicit Relay(UpdateUnpacker& owner) : owner_(owner) {}
        void componentMessage(const std::string& text) override;
        std::optional<platform::Password> askPassword(const platform::PasswordQuestion& question) override;

    private:
        UpdateUnpacker& owner_;
    };
    struct Stopped {};

    void start(unsigned cores);
    void stop();
    void run(int worker);
    bool take(Worker& w, std::unique_lock<std::mutex>& lock, int self);
    void unpack(Worker& w);
    void append(Worker& w, const char* data, std::size_t size);
    void publish(Worker& w);  // with the lock held
    void post(Worker& w, Event event);
    bool abandoned(const Worker& w) const { return stopping_ || w.position > failedAt_; }
    std::optional<platform::Password> ask(const std::string& entryName, const std::string& problem);
    void message(const std::string& text);

    TZipMaster& zip_;
    std::vector<int> entries_;
    std::vector<std::uint64_t> needs_;  // each entry's decoder memory, at most the whole budget
    std::vector<bool> sequential_;
    Relay relay_{*this};
    UpdateHost* callerHost_ = nullptr;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::deque<Event>> slots_;  // by place among the entries, for the writing
    std::vector<bool> unpacked_;            // by place: the entry is unpacked whole
    std::size_t unpackedBefore_ = 0;        // every entry before this place is unpacked whole
    std::size_t next_ = 0;                  // the next place to be taken
    std::uint64_t freeMemory_ = 0;
    int sequentialOwner_ = -1;                      // the worker of the entries unpacked in one stream
    std::atomic<std::size_t> failedAt_ = SIZE_MAX;  // the first entry that failed
    std::size_t writingAt_ = 0;
    int questions_ = 0;  // workers waiting for an answer
    std::atomic<bool> stopping_ = false;

    std::vector<Worker> workers_;  // started once everything else is ready
};

}  // namespace tessel

#include "update/UpdateUnpacker.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "archive/EntryHead.h"
#include "update/UnpackBudget.h"

namespace tessel {

namespace {
// Few, so that little memory is touched (every page costs the system a fault the first time), and
// large enough that handing them to the writing costs little: one wake-up for each.
constexpr std::size_t kBlockSize = 1024 * 1024;
constexpr int kBlocks = 6;  // the most each thread unpacks ahead: 6 MB
// Between pieces of this size the window gets to handle its events.
constexpr std::int64_t kEventsEvery = 4 << 20;

// The worker of the thread that runs, for the component's calls to the host.
thread_local int currentWorker = -1;
}  // namespace

// From an unpacking thread the calls wait for the calling thread; from the calling thread itself
// (not while unpacking, as the component is left alone then) they go straight on.
void UpdateUnpacker::Relay::componentMessage(const std::string& text) {
    if (currentWorker < 0)
        owner_.callerHost_->componentMessage(text);
    else
        owner_.message(text);
}

std::optional<platform::Password> UpdateUnpacker::Relay::askPassword(
    const platform::PasswordQuestion& question) {
    if (currentWorker < 0)
        return owner_.callerHost_->askPassword(question);
    return owner_.ask(question.entryName, question.problem);
}

UpdateUnpacker::UpdateUnpacker(TZipMaster& zip, std::vector<int> entries, unsigned cores)
    : zip_(zip), entries_(std::move(entries)), slots_(entries_.size()), unpacked_(entries_.size()) {
    // What each entry's decoder takes, from the first bytes of its data where they tell it.
    std::map<std::filesystem::path, std::unique_ptr<EntryHeads>> heads;
    for (const int i : entries_) {
        const ZipDirEntry& entry = zip_.Entry(i);
        std::vector<std::uint8_t> head;
        if (!entry.encrypted() && (entry.compressionMethod == 14 || entry.compressionMethod == 98)) {
            auto& reader = heads[zip_.archiveOf(i)];
            if (!reader)
                reader = std::make_unique<EntryHeads>(zip_.archiveOf(i));
            head = reader->head(entry, kEntryHeadBytes);
        }
        // A 7z, RAR or tar archive is one stream whose decoder (a 7z dictionary reaches 1.5 GB)
        // lives from entry to entry: it is counted as taking the whole budget, so it runs alone.
        const bool sequential = zip_.sequential(i);
        needs_.push_back(sequential ? kUnpackMemory
                                    : decoderMemory(entry.compressionMethod, entry.uncompressedSize, head));
        sequential_.push_back(sequential);
    }
    start(cores == 0 ? availableCores() : cores);
}

void UpdateUnpacker::start(unsigned cores) {
    std::uint64_t smallest = kUnpackMemory;
    for (const std::uint64_t need : needs_)
        smallest = std::min(smallest, need);
    std::size_t streams = 0;
    bool anySequential = false;
    for (const bool one : sequential_) {
        anySequential = anySequential || one;
        streams += one ? 0 : 1;
    }
    const int count = unpackThreads(cores, streams + (anySequential ? 1 : 0), kUnpackMemory,
                                    kBlocks * kBlockSize, entries_.empty() ? 0 : smallest);
    workers_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Worker worker;
        worker.engine = zip_.newEngine();
        if (!worker.engine && i > 0)
            break;  // the component has a single engine: it unpacks everything
        worker.blocks.resize(kBlocks);
        for (int b = 0; b < kBlocks; ++b)
            worker.free.push_back(b);
        workers_.push_back(std::move(worker));
        if (!workers_.back().engine)
            break;
    }
    const std::uint64_t buffers = workers_.size() * kBlocks * kBlockSize;
    freeMemory_ = kUnpackMemory > buffers ? kUnpackMemory - buffers : 0;
    // An entry that needs more than all of it waits until it is all free: it is unpacked alone.
    for (std::uint64_t& need : needs_)
        need = std::min(need, freeMemory_);

    callerHost_ = &zip_.setHost(relay_);
    try {
        for (std::size_t i = 0; i < workers_.size(); ++i)
            workers_[i].thread = std::thread([this, i] { run(static_cast<int>(i)); });
    } catch (...) {
        stop();
        throw;
    }
}

UpdateUnpacker::~UpdateUnpacker() {
    stop();
}

void UpdateUnpacker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (Worker& w : workers_) {
        if (w.thread.joinable())
            w.thread.join();
    }
    zip_.setHost(*callerHost_);
}

// The unpacking threads.

void UpdateUnpacker::run(int self) {
    Worker& w = workers_[static_cast<std::size_t>(self)];
    currentWorker = self;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (!take(w, lock, self))
                break;
        }
        unpack(w);
        std::lock_guard lock(mutex_);
        freeMemory_ += std::exchange(w.memory, 0);
        changed_.notify_all();
    }
    if (w.engine)
        zip_.endExtraction(*w.engine);
}

// Takes the next entry to unpack: one handed over, else the next place, once the memory for its
// decoder is free. The places are taken and their memory reserved in order, so the entry the
// writing waits for always has its memory and never waits behind a later one.
bool UpdateUnpacker::take(Worker& w, std::unique_lock<std::mutex>& lock, int self) {
    for (;;) {
        changed_.wait(lock, [&] {
            return stopping_ || !w.handed.empty() || next_ >= entries_.size() || next_ > failedAt_ ||
                   freeMemory_ >= needs_[next_];
        });
        if (stopping_)
            return false;
        std::size_t place = 0;
        if (!w.handed.empty()) {
            place = w.handed.front();
            w.handed.pop_front();
        } else {
            if (next_ >= entries_.size() || next_ > failedAt_)
                return false;
            place = next_++;
            freeMemory_ -= needs_[place];
            if (sequential_[place]) {
                if (sequentialOwner_ < 0)
                    sequentialOwner_ = self;
                if (sequentialOwner_ != self) {
                    // Entries read in one stream all go to one thread, in order. Its memory is
                    // reserved already; it takes them up once its entry at hand is done.
                    Worker& owner = workers_[static_cast<std::size_t>(sequentialOwner_)];
                    owner.handed.push_back(place);
                    changed_.notify_all();
                    continue;
                }
            }
        }
        if (place > failedAt_) {
            freeMemory_ += needs_[place];
            changed_.notify_all();
            continue;
        }
        w.position = place;
        w.memory = needs_[place];
        return true;
    }
}

void UpdateUnpacker::unpack(Worker& w) {
    const std::size_t place = w.position;
    const int index = entries_[place];
    try {
        if (zip_.Entry(index).encrypted()) {
            // Passwords are asked for and shared in the entries' order: the entries before this one
            // are all unpacked first.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return abandoned(w) || unpackedBefore_ >= place; });
            if (abandoned(w))
                throw Stopped{};
        }
        // Entries share blocks: a block goes to the writing once full or at an entry's end.
        // The component hands over exactly the entry's listed size, its length in the new directory.
        const ChunkWriter write = [&](const char* data, std::size_t size) { append(w, data, size); };
        if (w.engine)
            zip_.Extract(index, write, *w.engine);
        else
            zip_.Extract(index, write);
        std::lock_guard lock(mutex_);
        publish(w);
        if (abandoned(w))
            return;
        slots_[place].push_back(Event(Event::EntryEnd));
        unpacked_[place] = true;
        while (unpackedBefore_ < unpacked_.size() && unpacked_[unpackedBefore_])
            ++unpackedBefore_;
    } catch (const Stopped&) {
        // The writing has ended, or an entry before this one failed: nobody waits for the rest.
        std::lock_guard lock(mutex_);
        publish(w);
        return;
    } catch (...) {
        std::lock_guard lock(mutex_);
        publish(w);
        Event failed(Event::Failed);
        failed.failure = std::current_exception();
        slots_[place].push_back(std::move(failed));
        failedAt_ = std::min(failedAt_.load(), place);
    }
    changed_.notify_all();
}

void UpdateUnpacker::append(Worker& w, const char* data, std::size_t size) {
    while (size > 0) {
        if (w.filling < 0) {
            std::unique_lock lock(mutex_);
            if (w.free.empty()) {
                w.waitingForBlock = true;
                changed_.notify_all();
                changed_.wait(lock, [&] { return abandoned(w) || !w.free.empty(); });
                w.waitingForBlock = false;
            }
            if (abandoned(w))
                throw Stopped{};
            w.filling = w.free.front();
            w.free.pop_front();
            Block& block = w.blocks[static_cast<std::size_t>(w.filling)];
            block.filling = true;
            if (block.data.empty())
                block.data.resize(kBlockSize);
            w.filled = 0;
            w.published = 0;
        } else if (abandoned(w)) {  // read without the lock: a late look only costs a piece
            throw Stopped{};
        }
        const std::size_t piece = std::min(size, kBlockSize - w.filled);
        std::memcpy(w.blocks[static_cast<std::size_t>(w.filling)].data.data() + w.filled, data, piece);
        w.filled += piece;
        data += piece;
        size -= piece;
        if (w.filled == kBlockSize) {
            {
                std::lock_guard lock(mutex_);
                publish(w);
            }
            changed_.notify_all();
        }
    }
}

// Hands what has been filled since the last time to the writing; a full block is let go, to come
// back once written.
void UpdateUnpacker::publish(Worker& w) {
    if (w.filling < 0)
        return;
    Block& block = w.blocks[static_cast<std::size_t>(w.filling)];
    if (w.filled > w.published && !abandoned(w)) {
        Event data(Event::Data);
        data.worker = static_cast<int>(&w - workers_.data());
        data.block = w.filling;
        data.offset = w.published;
        data.size = w.filled - w.published;
        ++block.pending;
        slots_[w.position].push_back(std::move(data));
        w.published = w.filled;
    }
    if (w.filled == kBlockSize || abandoned(w)) {
        block.filling = false;
        if (block.pending == 0)
            w.free.push_back(w.filling);
        w.filling = -1;
    }
}

std::optional<platform::Password> UpdateUnpacker::ask(const std::string& entryName,
                                                      const std::string& problem) {
    Worker& w = workers_.at(static_cast<std::size_t>(currentWorker));
    std::unique_lock lock(mutex_);
    if (abandoned(w))
        return std::nullopt;  // the run has ended: nobody is there to answer
    publish(w);
    Event question(Event::Question);
    question.worker = currentWorker;
    question.text = entryName;
    question.problem = problem;
    w.reply.reset();
    slots_[w.position].push_back(std::move(question));
    ++questions_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return abandoned(w) || w.reply.has_value(); });
    --questions_;
    if (!w.reply)
        return std::nullopt;
    std::optional<platform::Password> reply = std::move(*w.reply);
    w.reply.reset();
    return reply;
}

// A message needs no answer: the writing shows it when it comes to the entry.
void UpdateUnpacker::message(const std::string& text) {
    Worker& w = workers_.at(static_cast<std::size_t>(currentWorker));
    {
        std::lock_guard lock(mutex_);
        if (abandoned(w))
            return;
        publish(w);
        Event shown(Event::Message);
        shown.text = text;
        slots_[w.position].push_back(std::move(shown));
    }
    changed_.notify_all();
}

// The calling thread.

bool UpdateUnpacker::wantsWriting() {
    std::lock_guard lock(mutex_);
    if (writingAt_ >= slots_.size() || slots_[writingAt_].empty())
        return false;
    if (questions_ > 0 || failedAt_ != SIZE_MAX)
        return true;
    for (const Worker& w : workers_) {
        if (w.waitingForBlock)
            return true;
    }
    return false;
}

void UpdateUnpacker::write(OutputStream& out, UpdateHost& host, bool wait) {
    std::int64_t sinceEvents = 0;
    while (writingAt_ < slots_.size()) {
        Event event;
        {
            std::unique_lock lock(mutex_);
            if (slots_[writingAt_].empty() && !wait)
                return;
            changed_.wait(lock, [&] { return !slots_[writingAt_].empty(); });
            event = std::move(slots_[writingAt_].front());
            slots_[writingAt_].pop_front();
        }
        switch (event.kind) {
            case Event::Data: {
                Worker& w = workers_[static_cast<std::size_t>(event.worker)];
                Block& block = w.blocks[static_cast<std::size_t>(event.block)];
                out.write(block.data.data() + event.offset, event.size);
                {
                    std::lock_guard lock(mutex_);
                    if (--block.pending == 0 && !block.filling)
                        w.free.push_back(event.block);
                }
                changed_.notify_all();
                sinceEvents += static_cast<std::int64_t>(event.size);
                if (sinceEvents >= kEventsEvery) {
                    sinceEvents = 0;
                    host.processMessages();
                }
                break;
            }
            case Event::EntryEnd: {
                std::lock_guard lock(mutex_);
                ++writingAt_;
            }
                host.processMessages();
                break;
            case Event::Question: {
                std::optional<platform::Password> reply = host.askPassword({event.text, event.problem});
                {
                    std::lock_guard lock(mutex_);
                    workers_[static_cast<std::size_t>(event.worker)].reply.emplace(std::move(reply));
                }
                changed_.notify_all();
                break;
            }
            case Event::Message:
                host.componentMessage(event.text);
                break;
            case Event::Failed:
                std::rethrow_exception(event.failure);
        }
    }
}

}  // namespace tessel

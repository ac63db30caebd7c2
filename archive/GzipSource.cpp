#include "archive/GzipSource.h"

#include <archive.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

#include "platform/File.h"

namespace tessel {

namespace {

constexpr std::size_t kPiece = 256 * 1024;

class GzipSource {
public:
    bool open(const std::filesystem::path& file, std::string& problem) {
        if (!file_.open(file, platform::File::Mode::ReadShared)) {
            problem = platform::describe(file_.error());
            return false;
        }
        // 16 + MAX_WBITS: the gzip wrapper, whose CRC-32 and length inflate() checks.
        if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) {
            problem = "out of memory";
            return false;
        }
        initialised_ = true;
        return true;
    }
    ~GzipSource() {
        if (initialised_)
            inflateEnd(&z_);
    }

    // The next piece of the inflated data; 0 at the end, -1 on a failure (set on the archive).
    la_ssize_t read(archive* a, const void** out) {
        z_.next_out = output_.data();
        z_.avail_out = static_cast<uInt>(output_.size());
        while (!done_ && z_.avail_out == output_.size()) {
            if (z_.avail_in == 0 && !inputEnded_) {
                const std::int64_t got = file_.read(input_.data(), input_.size());
                if (got < 0)
                    return fail(a, platform::describe(file_.error()));
                inputEnded_ = got == 0;
                z_.next_in = input_.data();
                z_.avail_in = static_cast<uInt>(got);
            }
            if (z_.avail_in == 0) {
                if (inMember_)
                    return fail(a, "the gzip data ends before its end");
                done_ = true;
                break;
            }
            if (!inMember_ && z_.next_in[0] != 0x1F) {
                done_ = true;  // what follows the last member (zeros a tool padded with) is not data
                break;
            }
            inMember_ = true;
            const int result = inflate(&z_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                inMember_ = false;  // another member may follow
                inflateReset(&z_);
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                return fail(a, std::string("the gzip data is damaged (") + (z_.msg ? z_.msg : "inflate failed") + ")");
            }
        }
        *out = output_.data();
        return static_cast<la_ssize_t>(output_.size() - z_.avail_out);
    }

private:
    static la_ssize_t fail(archive* a, const std::string& why) {
        archive_set_error(a, EIO, "%s", why.c_str());
        return -1;
    }

    platform::File file_;
    z_stream z_{};
    bool initialised_ = false;
    bool inputEnded_ = false;
    bool inMember_ = false;
    bool done_ = false;
    std::vector<Bytef> input_ = std::vector<Bytef>(kPiece);
    std::vector<Bytef> output_ = std::vector<Bytef>(kPiece);
};

la_ssize_t readGzip(archive* a, void* source, const void** out) {
    return static_cast<GzipSource*>(source)->read(a, out);
}

int closeGzip(archive*, void* source) {
    delete static_cast<GzipSource*>(source);
    return ARCHIVE_OK;
}

}  // namespace

bool startsLikeGzip(const std::filesystem::path& file) {
    platform::File in;
    unsigned char head[2] = {};
    return in.open(file, platform::File::Mode::ReadShared) && in.readAt(head, sizeof head, 0) == 2 &&
           head[0] == 0x1F && head[1] == 0x8B;
}

bool openGzipSource(archive* a, const std::filesystem::path& file, std::string& problem) {
    auto source = std::make_unique<GzipSource>();
    if (!source->open(file, problem))
        return false;
    // From here libarchive frees the source through closeGzip, whether the opening works or not.
    if (archive_read_open(a, source.release(), nullptr, readGzip, closeGzip) != ARCHIVE_OK) {
        const char* why = archive_error_string(a);
        problem = why ? why : "";
        return false;
    }
    return true;
}

}  // namespace tessel

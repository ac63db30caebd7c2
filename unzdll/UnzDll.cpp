// UnzDll.dll: reads entries of a ZIP archive with libzip, decompresses them with the module's own
// decoders (decoders/) and hands their bytes, piece by piece, to the caller's write callback. No
// C++ exception leaves this file.
#include "UnzDll.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "decoders/Decoder.h"

#if defined(_WIN32)
#define UNZDLL_EXPORT extern "C" __declspec(dllexport)
#else
#define UNZDLL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

namespace unz = tessel::unz;

constexpr std::size_t kChunk = 256 * 1024;

struct Archive {
    zip_t* zip = nullptr;
    std::vector<char> buffer;
    ~Archive() {
        if (zip)
            zip_discard(zip);  // opened read-only: nothing to write back
    }
};

struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

int fail(UnzExecParams* p, int status, const char* text) {
    std::snprintf(p->message, sizeof p->message, "%s", text);
    return status;
}

int statusOf(int zipError) {
    switch (zipError) {
        case ZIP_ER_NOPASSWD:
            return UNZ_E_PASSWORD_REQUIRED;
        case ZIP_ER_WRONGPASSWD:
            return UNZ_E_WRONG_PASSWORD;
        case ZIP_ER_CRC:
            return UNZ_E_CRC;
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
            return UNZ_E_UNSUPPORTED;
        case ZIP_ER_MEMORY:
            return UNZ_E_MEMORY;
        default:
            return UNZ_E_DATA;
    }
}

int failWith(UnzExecParams* p, zip_error_t* error) {
    return fail(p, statusOf(zip_error_code_zip(error)), zip_error_strerror(error));
}

int openArchive(UnzExecParams* p) {
    if (!p->path)
        return fail(p, UNZ_E_ARGUMENT, "no archive name");
    int code = 0;
    zip_t* zip = zip_open(p->path, ZIP_RDONLY, &code);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        int status = fail(p, UNZ_E_OPEN, zip_error_strerror(&error));
        zip_error_fini(&error);
        return status;
    }
    auto archive = std::make_unique<Archive>();
    archive->zip = zip;
    archive->buffer.resize(kChunk);
    p->archive = archive.release();
    return UNZ_OK;
}

// The entry's compressed bytes as libzip hands them over: decrypted (the authentication code of
// WinZip AES checked at their end), not yet decompressed.
class EntrySource : public unz::ByteSource {
public:
    explicit EntrySource(zip_file_t* file) : file_(file) {}
    std::size_t read(std::uint8_t* data, std::size_t size) override {
        const zip_int64_t got = zip_fread(file_, data, size);
        if (got < 0) {
            zip_error_t* error = zip_file_get_error(file_);
            throw unz::DecodeError(statusOf(zip_error_code_zip(error)), zip_error_strerror(error));
        }
        return static_cast<std::size_t>(got);
    }
    // Reads what the decoder left: a source below may check the data only at its end.
    void drain(std::vector<char>& buffer) {
        while (read(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()) > 0) {
        }
    }

private:
    zip_file_t* file_;
};

// Hands the data to the caller's callback, counting it and taking its CRC-32.
class CallbackSink : public unz::ByteSink {
public:
    explicit CallbackSink(UnzExecParams* p) : p_(p) {}
    void write(const std::uint8_t* data, std::size_t size) override {
        if (size == 0)
            return;
        total_ += size;
        if (total_ > p_->size)
            throw unz::DecodeError(UNZ_E_SIZE, "the entry holds more data than its size says");
        crc_ = crc32_z(crc_, data, size);
        if (p_->write(p_->user, data, size) != 0)
            throw unz::DecodeError(UNZ_E_ABORTED, "stopped by the caller");
    }
    std::uint64_t total() const { return total_; }
    std::uint32_t crc() const { return static_cast<std::uint32_t>(crc_); }

private:
    UnzExecParams* p_;
    std::uint64_t total_ = 0;
    uLong crc_ = crc32_z(0, nullptr, 0);
};

bool isAes(zip_uint16_t encryption) {
    return encryption == ZIP_EM_AES_128 || encryption == ZIP_EM_AES_192 || encryption == ZIP_EM_AES_256;
}

int extractEntry(UnzExecParams* p) {
    auto* archive = static_cast<Archive*>(p->archive);
    if (!archive || !p->write || (!p->raw_name && p->raw_name_length)) {
        return fail(p, UNZ_E_ARGUMENT, "incomplete extraction request");
    }
    zip_int64_t count = zip_get_num_entries(archive->zip, 0);
    if (count < 0 || p->index >= static_cast<zip_uint64_t>(count))
        return fail(p, UNZ_E_NO_ENTRY, "no such entry");

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive->zip, p->index, ZIP_FL_ENC_RAW, &st) != 0) {
        return failWith(p, zip_get_error(archive->zip));
    }
    const std::size_t nameLength = st.name ? std::strlen(st.name) : 0;
    if (!(st.valid & ZIP_STAT_NAME) || nameLength != p->raw_name_length ||
        std::memcmp(st.name, p->raw_name, nameLength) != 0) {
        return fail(p, UNZ_E_NO_ENTRY, "the entry's name does not match the archive's directory");
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size != p->size) {
        return fail(p, UNZ_E_SIZE, "the entry's size does not match the archive's directory");
    }
    if (!(st.valid & ZIP_STAT_COMP_METHOD) || !unz::isSupportedMethod(st.comp_method)) {
        return fail(p, UNZ_E_UNSUPPORTED, "compression method not supported");
    }
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if (encrypted) {
        if (!zip_encryption_method_supported(st.encryption_method, 0)) {
            return fail(p, UNZ_E_UNSUPPORTED, "encryption method not supported");
        }
        if (!p->password)
            return fail(p, UNZ_E_PASSWORD_REQUIRED, "a password is required");
    }

    // libzip decrypts; the module decompresses, so that every method is decoded the same way
    // whichever libzip it is built with.
    std::unique_ptr<zip_file_t, FileCloser> file(
        p->password ? zip_fopen_index_encrypted(archive->zip, p->index, ZIP_FL_COMPRESSED, p->password)
                    : zip_fopen_index(archive->zip, p->index, ZIP_FL_COMPRESSED));
    if (!file)
        return failWith(p, zip_get_error(archive->zip));

    EntrySource source(file.get());
    CallbackSink sink(p);
    try {
        unz::decode(st.comp_method, source, sink, p->size);
        source.drain(archive->buffer);
    } catch (const unz::DecodeError& e) {
        return fail(p, e.status(), e.what());
    }
    if (sink.total() != p->size)
        return fail(p, UNZ_E_SIZE, "the entry holds less data than its size says");
    // libzip checks a stored entry's CRC itself. WinZip AES in its AE-2 form stores none (0): its
    // authentication code stands for it.
    const bool crcStored = (st.valid & ZIP_STAT_CRC) && !(isAes(st.encryption_method) && st.crc == 0);
    if (st.comp_method != ZIP_CM_STORE && crcStored && sink.crc() != st.crc)
        return fail(p, UNZ_E_CRC, "CRC error");
    int closeError = zip_fclose(file.release());
    if (closeError != 0) {
        zip_error_t error;
        zip_error_init_with_code(&error, closeError);
        int status = fail(p, statusOf(closeError), zip_error_strerror(&error));
        zip_error_fini(&error);
        return status;
    }
    return UNZ_OK;
}

}  // namespace

UNZDLL_EXPORT int UNZDLL_CALL GetUnzDllVersion(void) {
    return UNZDLL_VERSION;
}

UNZDLL_EXPORT int UNZDLL_CALL UnzDllExec(UnzExecParams* p) {
    if (!p || p->struct_size < sizeof(UnzExecParams))
        return UNZ_E_ARGUMENT;
    p->message[0] = '\0';
    try {
        switch (p->operation) {
            case UNZ_OP_OPEN:
                return openArchive(p);
            case UNZ_OP_EXTRACT:
                return extractEntry(p);
            case UNZ_OP_CLOSE:
                delete static_cast<Archive*>(p->archive);
                p->archive = nullptr;
                return UNZ_OK;
            default:
                return fail(p, UNZ_E_ARGUMENT, "unknown operation");
        }
    } catch (const std::bad_alloc&) {
        return fail(p, UNZ_E_MEMORY, "out of memory");
    } catch (...) {
        return fail(p, UNZ_E_DATA, "unexpected failure");
    }
}

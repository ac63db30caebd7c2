// UnzDll.dll: reads entries of a ZIP archive with libzip and hands their bytes, piece by piece,
// to the caller's write callback. No C++ exception leaves this file.
#include "UnzDll.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(_WIN32)
#define UNZDLL_EXPORT extern "C" __declspec(dllexport)
#else
#define UNZDLL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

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
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
        return fail(p, UNZ_E_UNSUPPORTED, "compression method not supported");
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        if (!zip_encryption_method_supported(st.encryption_method, 0)) {
            return fail(p, UNZ_E_UNSUPPORTED, "encryption method not supported");
        }
        if (!p->password)
            return fail(p, UNZ_E_PASSWORD_REQUIRED, "a password is required");
    }

    std::unique_ptr<zip_file_t, FileCloser> file(
        p->password ? zip_fopen_index_encrypted(archive->zip, p->index, 0, p->password)
                    : zip_fopen_index(archive->zip, p->index, 0));
    if (!file)
        return failWith(p, zip_get_error(archive->zip));

    std::uint64_t total = 0;
    for (;;) {
        zip_int64_t got = zip_fread(file.get(), archive->buffer.data(), archive->buffer.size());
        if (got < 0)
            return failWith(p, zip_file_get_error(file.get()));
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
        if (total > p->size)
            return fail(p, UNZ_E_SIZE, "the entry holds more data than its size says");
        if (p->write(p->user, archive->buffer.data(), static_cast<std::size_t>(got)) != 0) {
            return fail(p, UNZ_E_ABORTED, "stopped by the caller");
        }
    }
    if (total != p->size)
        return fail(p, UNZ_E_SIZE, "the entry holds less data than its size says");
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

#include "File.h"

#include <algorithm>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace tessel::platform {

File::~File() {
    release();
}

File::File(File&& other) noexcept {
    *this = std::move(other);
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        error_ = other.error_;
#ifdef _WIN32
        handle_ = std::exchange(other.handle_, nullptr);
#else
        fd_ = std::exchange(other.fd_, -1);
#endif
    }
    return *this;
}

bool File::isOpen() const {
#ifdef _WIN32
    return handle_ != nullptr;
#else
    return fd_ >= 0;
#endif
}

namespace {

CopyResult plainCopy(File& source, std::int64_t offset, File& target, std::int64_t length) {
    CopyResult result;
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(length, 1 << 20)));
    while (result.copied < length) {
        auto want = static_cast<std::size_t>(std::min<std::int64_t>(length - result.copied, buffer.size()));
        std::int64_t got = source.readAt(buffer.data(), want, offset + result.copied);
        if (got < 0) {
            result.error = source.error();
            result.readFailed = true;
            return result;
        }
        if (got == 0)
            break;
        if (!target.write(buffer.data(), static_cast<std::size_t>(got))) {
            result.error = target.error();
            return result;
        }
        result.copied += got;
    }
    return result;
}

}  // namespace

#ifdef _WIN32

void File::setError() {
    error_ = std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

void File::release() noexcept {
    if (handle_) {
        CloseHandle(handle_);
        handle_ = nullptr;
    }
}

bool File::open(const std::filesystem::path& path, Mode mode) {
    release();
    path_ = path;
    const bool create = mode == Mode::CreateExclusive;
    const DWORD share = mode == Mode::ReadShared ? FILE_SHARE_READ : 0;
    HANDLE h = CreateFileW(path.c_str(), create ? GENERIC_WRITE : GENERIC_READ, share, nullptr,
                           create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        setError();
        return false;
    }
    handle_ = h;
    return true;
}

std::int64_t File::read(void* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle_, static_cast<char*>(data) + done, chunk, &got, nullptr)) {
            setError();
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t File::readAt(void* data, std::size_t size, std::int64_t offset) {
    LARGE_INTEGER keep{}, zero{};
    if (!SetFilePointerEx(handle_, zero, &keep, FILE_CURRENT) || !seek(offset)) {
        setError();
        return -1;
    }
    std::int64_t got = read(data, size);
    SetFilePointerEx(handle_, keep, nullptr, FILE_BEGIN);
    return got;
}

bool File::write(const void* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(handle_, static_cast<const char*>(data) + done, chunk, &put, nullptr)) {
            setError();
            return false;
        }
        done += put;
    }
    return true;
}

bool File::seek(std::int64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) {
        setError();
        return false;
    }
    return true;
}

std::int64_t File::position() {
    LARGE_INTEGER zero{}, at{};
    if (!SetFilePointerEx(handle_, zero, &at, FILE_CURRENT)) {
        setError();
        return -1;
    }
    return at.QuadPart;
}

std::int64_t File::size() {
    LARGE_INTEGER s;
    if (!GetFileSizeEx(handle_, &s)) {
        setError();
        return -1;
    }
    return s.QuadPart;
}

bool File::sync() {
    if (!FlushFileBuffers(handle_)) {
        setError();
        return false;
    }
    return true;
}

void File::startWriteback(std::int64_t, std::int64_t) {}  // the cache manager writes behind on its own

bool File::close() {
    if (!handle_)
        return true;
    bool ok = CloseHandle(handle_) != 0;
    if (!ok)
        setError();
    handle_ = nullptr;
    return ok;
}

CopyResult copyRange(File& source, std::int64_t offset, File& target, std::int64_t length) {
    return plainCopy(source, offset, target, length);
}

#else  // POSIX

void File::setError() {
    error_ = std::error_code(errno, std::generic_category());
}

void File::release() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);  // also drops the lock
        fd_ = -1;
    }
}

bool File::open(const std::filesystem::path& path, Mode mode) {
    release();
    path_ = path;
    const bool create = mode == Mode::CreateExclusive;
    int flags = (create ? (O_WRONLY | O_CREAT) : O_RDONLY) | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        setError();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        setError();
        ::close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error_ = std::make_error_code(std::errc::is_a_directory);
        ::close(fd);
        return false;
    }
    if (mode != Mode::ReadShared && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK: another program holds the file.
        error_ = errno == EWOULDBLOCK ? std::make_error_code(std::errc::device_or_resource_busy)
                                      : std::error_code(errno, std::generic_category());
        ::close(fd);
        return false;
    }
    // Truncate only once the lock is ours, so a file another run is writing is never cut short.
    if (create && ::ftruncate(fd, 0) != 0) {
        setError();
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

std::int64_t File::read(void* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::read(fd_, static_cast<char*>(data) + done, size - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            setError();
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t File::readAt(void* data, std::size_t size, std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd_, static_cast<char*>(data) + done, size - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            setError();
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool File::write(const void* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t put = ::write(fd_, static_cast<const char*>(data) + done, size - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            setError();
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool File::seek(std::int64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        setError();
        return false;
    }
    return true;
}

std::int64_t File::position() {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) {
        setError();
        return -1;
    }
    return static_cast<std::int64_t>(at);
}

std::int64_t File::size() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        setError();
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

bool File::sync() {
    if (::fsync(fd_) != 0) {
        setError();
        return false;
    }
    return true;
}

void File::startWriteback(std::int64_t offset, std::int64_t length) {
#ifdef __linux__
    ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)offset;
    (void)length;
#endif
}

bool File::close() {
    if (fd_ < 0)
        return true;
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) {
        setError();
        return false;
    }
    return true;
}

CopyResult copyRange(File& source, std::int64_t offset, File& target, std::int64_t length) {
    CopyResult result;
    std::int64_t& done = result.copied;
#ifdef __linux__
    while (done < length) {
        off_t from = static_cast<off_t>(offset + done);
        ssize_t n =
            ::copy_file_range(source.descriptor(), &from, target.descriptor(), nullptr,
                              static_cast<std::size_t>(std::min<std::int64_t>(length - done, 1 << 30)), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                errno == EPERM) {
                break;  // the kernel cannot do it here: finish with the plain copy
            }
            result.error = std::error_code(errno, std::generic_category());
            // The kernel does not say which side failed; these are the writer's errors.
            result.readFailed = errno != ENOSPC && errno != EFBIG && errno != EDQUOT && errno != EBADF;
            return result;
        }
        if (n == 0)
            return result;  // the source ended early
        done += n;
    }
#endif
    if (done == length)
        return result;
    CopyResult rest = plainCopy(source, offset + done, target, length - done);
    rest.copied += done;
    return rest;
}

#endif

std::string describe(const std::error_code& error) {
    std::string text = error.message();
#ifdef _WIN32
    // The system's own words for its error codes, whatever the C++ library makes of them.
    if (error.category() == std::system_category()) {
        wchar_t* buffer = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (length > 0) {
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0,
                                                  nullptr, nullptr);
            text.assign(static_cast<std::size_t>(bytes), '\0');
            WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), bytes, nullptr,
                                nullptr);
        }
        LocalFree(buffer);
    }
#endif
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

}  // namespace tessel::platform

#include "ZipBuilder.h"

#include <zip.h>
#include <zlib.h>

#include <stdexcept>

#include "TestFiles.h"

namespace tessel::test {

std::uint32_t crc32Of(const std::string& data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string deflateRaw(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string buildZip(const std::vector<ZipItem>& items, const std::string& comment) {
    std::string local, central;
    for (const ZipItem& item : items) {
        const std::string stored = item.deflate ? deflateRaw(item.data) : item.data;
        const std::uint16_t method = item.method.value_or(item.deflate ? 8 : 0);
        const std::uint32_t crc = item.crc.value_or(crc32Of(item.data));
        const auto size = item.zip64Size
                              ? 0xFFFFFFFFu
                              : item.declaredSize.value_or(static_cast<std::uint32_t>(item.data.size()));
        std::string extra;
        if (item.zip64Size) {
            extra = le16(1) + le16(8) + le32(static_cast<std::int32_t>(*item.zip64Size)) +
                    le32(static_cast<std::int32_t>(*item.zip64Size >> 32));
        }
        const auto offset = static_cast<std::int32_t>(local.size());
        auto common = [&] {
            return le16(item.flags) + le16(method) + le16(0) + le16(0x21) +
                   le32(static_cast<std::int32_t>(crc)) + le32(static_cast<std::int32_t>(stored.size())) +
                   le32(static_cast<std::int32_t>(size)) +
                   le16(static_cast<std::uint16_t>(item.name.size())) +
                   le16(static_cast<std::uint16_t>(extra.size()));
        };
        local += le32(0x04034B50) + le16(20) + common() + item.name + extra + stored;
        central += le32(0x02014B50) + le16(item.versionMadeBy) + le16(20) + common() + le16(0) + le16(0) +
                   le16(0) + le32(0) + le32(offset) + item.name + extra;
    }
    const auto count = static_cast<std::uint16_t>(items.size());
    return local + central + le32(0x06054B50) + le16(0) + le16(0) + le16(count) + le16(count) +
           le32(static_cast<std::int32_t>(central.size())) + le32(static_cast<std::int32_t>(local.size())) +
           le16(static_cast<std::uint16_t>(comment.size())) + comment;
}

std::string buildEncryptedZip(const std::vector<ZipItem>& items, const std::string& password,
                              std::uint16_t method) {
    return buildLibzipZip(items, ZIP_CM_DEFLATE, method, password);
}

std::string buildLibzipZip(const std::vector<ZipItem>& items, std::int32_t compression,
                           std::uint16_t encryption, const std::string& password) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("zip_open_from_source");
    for (const ZipItem& item : items) {
        zip_source_t* data = zip_source_buffer(zip, item.data.data(), item.data.size(), 0);
        zip_int64_t index = zip_file_add(zip, item.name.c_str(), data, ZIP_FL_ENC_RAW);
        const auto at = static_cast<zip_uint64_t>(index);
        if (index < 0 || zip_set_file_compression(zip, at, compression, 0) != 0 ||
            (encryption != ZIP_EM_NONE &&
             zip_file_set_encryption(zip, at, encryption, password.c_str()) != 0)) {
            throw std::runtime_error(zip_strerror(zip));
        }
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("zip_close");
    std::string out;
    zip_stat_t st;
    if (zip_source_stat(buffer, &st) != 0 || zip_source_open(buffer) != 0)
        throw std::runtime_error("zip source");
    out.resize(st.size);
    if (zip_source_read(buffer, out.data(), st.size) != static_cast<zip_int64_t>(st.size)) {
        throw std::runtime_error("zip_source_read");
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

namespace {

std::uint16_t u16At(const std::string& bytes, std::size_t at) {
    if (at + 2 > bytes.size())
        throw std::runtime_error("archive cut short");
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    return u16At(bytes, at) | static_cast<std::uint32_t>(u16At(bytes, at + 2)) << 16;
}

void put(std::string& bytes, std::size_t at, const std::string& value) {
    bytes.replace(at, value.size(), value);
}

// Sets the vendor version of the WinZip AES extra field among the extra fields at [at, at + length).
void setAesVersion(std::string& bytes, std::size_t at, std::size_t length, std::uint16_t version) {
    for (std::size_t end = at + length; at + 4 <= end; at += 4 + u16At(bytes, at + 2)) {
        if (u16At(bytes, at) == 0x9901) {
            put(bytes, at + 4, le16(version));
            return;
        }
    }
    throw std::runtime_error("no WinZip AES extra field");
}

}  // namespace

std::string asWinZipAes(std::string archive, std::uint16_t version, const std::vector<ZipItem>& items) {
    const std::size_t end = archive.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos)
        throw std::runtime_error("no end of central directory");
    std::size_t central = u32At(archive, end + 16);
    for (const ZipItem& item : items) {
        if (u32At(archive, central) != 0x02014B50)
            throw std::runtime_error("central directory damaged");
        const std::string crc = le32(version == 1 ? static_cast<std::int32_t>(crc32Of(item.data)) : 0);
        const std::size_t nameLength = u16At(archive, central + 28);
        const std::size_t extraLength = u16At(archive, central + 30);
        put(archive, central + 16, crc);
        setAesVersion(archive, central + 46 + nameLength, extraLength, version);

        const std::size_t local = u32At(archive, central + 42);
        put(archive, local + 14, crc);
        setAesVersion(archive, local + 30 + u16At(archive, local + 26), u16At(archive, local + 28), version);
        central += 46 + nameLength + extraLength + u16At(archive, central + 32);
    }
    return archive;
}

}  // namespace tessel::test

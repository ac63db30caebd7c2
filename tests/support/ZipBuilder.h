// Builds ZIP archives byte by byte, with control over every field the listing reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test {

constexpr std::uint16_t madeBy(unsigned host, unsigned version) {
    return static_cast<std::uint16_t>(host << 8 | version);
}
constexpr std::uint16_t kUnix = madeBy(3, 20);
constexpr std::uint16_t kDos = madeBy(0, 20);

struct ZipItem {
    std::string name;  // raw bytes as stored
    std::string data;
    std::uint16_t versionMadeBy = kUnix;
    bool deflate = false;
    std::uint16_t flags = 0;
    std::optional<std::uint16_t> method;        // a method number written instead of the real one
    std::optional<std::uint32_t> crc;           // a checksum written instead of the real one
    std::optional<std::uint32_t> declaredSize;  // an uncompressed size written instead of the real one
    std::optional<std::uint64_t> zip64Size;     // an uncompressed size given in a ZIP64 extra field
};

// Local headers and data, central directory in item order, end record.
std::string buildZip(const std::vector<ZipItem>& items, const std::string& comment = "");

// An archive written by libzip: every entry compressed with compression (ZIP_CM_DEFLATE, ZIP_CM_XZ, ...)
// and, unless encryption is ZIP_EM_NONE, encrypted with it (ZIP_EM_TRAD_PKWARE, ZIP_EM_AES_256, ...).
std::string buildLibzipZip(const std::vector<ZipItem>& items, std::int32_t compression,
                           std::uint16_t encryption = 0, const std::string& password = "");

// An archive written by libzip with each entry deflated and encrypted.
std::string buildEncryptedZip(const std::vector<ZipItem>& items, const std::string& password,
                              std::uint16_t method);

// Rewrites the WinZip AES entries of an archive as the given form: AE-1 (1) keeps the CRC of the
// plain data in the headers, AE-2 (2) stores 0 there, as 7-Zip writes it. items: the entries'
// plain data, in archive order.
std::string asWinZipAes(std::string archive, std::uint16_t version, const std::vector<ZipItem>& items);

// Raw deflate of data (no zlib header), as ZIP method 8 stores it.
std::string deflateRaw(const std::string& data);
std::uint32_t crc32Of(const std::string& data);

}  // namespace tessel::test

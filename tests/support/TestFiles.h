// Temporary directories and whole-file reads and writes for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessel::test {

// A fresh directory, removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Makes dir the current directory while the object lives.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& dir) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentDirectory() { std::filesystem::current_path(saved_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

std::string readFile(const std::filesystem::path& file);
// The names of the files and folders in a folder (not below it), sorted.
std::vector<std::string> fileNames(const std::filesystem::path& folder);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

// The little-endian word at offset of bytes.
std::int32_t wordAt(const std::string& bytes, std::size_t offset);
std::string le32(std::int32_t value);
std::string le16(std::uint16_t value);

}  // namespace tessel::test

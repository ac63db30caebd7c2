#include <gtest/gtest.h>

#include <zip.h>

#include <memory>

#include "archive/EntryHead.h"
#include "archive/ZipDirectory.h"
#include "support/EntryNames.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"

using namespace tessel;
using namespace tessel::test;

namespace {

std::vector<std::string> names(const ZipListing& listing) {
    std::vector<std::string> out;
    for (const auto& e : listing.entries)
        out.push_back(e.fileName.bytes());
    return out;
}

ZipListing listBytes(const std::string& bytes) {
    TempDir dir;
    writeFile(dir / "u.zip", bytes);
    return listZipArchive(dir / "u.zip");
}

TEST(ZipListing, KeepsCentralDirectoryOrderLeavesOutDirectoriesAndUsesBackslashes) {
    ZipListing listing = listBytes(buildZip({{"z/Last.TXT", "1"},
                                             {"dir/", ""},
                                             {"a.txt", "22", kUnix, true},
                                             {"win\\dir\\", ""},
                                             {"", ""},
                                             {"mat/sub/wall.mat", "333"}}));
    EXPECT_EQ(listing.state, ZipListing::State::Complete);
    EXPECT_EQ(names(listing), (std::vector<std::string>{"z\\Last.TXT", "a.txt", "mat\\sub\\wall.mat"}));
    EXPECT_EQ(listing.entries[1].uncompressedSize, 2);
    EXPECT_EQ(listing.entries[1].compressionMethod, 8);
    EXPECT_EQ(listing.entries[2].index, 5u);  // directory entries still count for the index
    EXPECT_EQ(listing.entries[2].rawName, "mat/sub/wall.mat");
}

struct NameCase {
    const char* label;
    std::uint16_t versionMadeBy;
    std::uint16_t flags;
    std::string listed;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class ZipNameConversion : public testing::TestWithParam<NameCase> {};

// "\x82" is e-acute in the OEM code page 437 and a low quotation mark in ANSI 1252, where
// e-acute is "\xE9".
TEST_P(ZipNameConversion, ConvertsOemNamesByHostAndVersion) {
    const NameCase& c = GetParam();
    ZipListing listing = listBytes(buildZip({{"caf\x82/x.mat", "d", c.versionMadeBy, false, c.flags}}));
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].fileName.bytes(), c.listed);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ZipNameConversion,
                         testing::Values(NameCase{"MsDos", madeBy(0, 20), 0, "caf\xE9\\x.mat"},
                                         NameCase{"Hpfs", madeBy(6, 20), 0, "caf\xE9\\x.mat"},
                                         NameCase{"NtfsVersion50", madeBy(11, 50), 0, "caf\xE9\\x.mat"},
                                         NameCase{"NtfsOtherVersion", madeBy(11, 20), 0, "caf\x82\\x.mat"},
                                         NameCase{"Unix", madeBy(3, 63), 0, "caf\x82\\x.mat"},
                                         NameCase{"UnixWithUtf8Flag", madeBy(3, 63), 0x800, "caf\x82\\x.mat"},
                                         NameCase{"MacOsX", madeBy(19, 20), 0, "caf\x82\\x.mat"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ZipListing, MissingFileListsNothing) {
    TempDir dir;
    ZipListing listing = listZipArchive(dir / "none.zip");
    EXPECT_EQ(listing.state, ZipListing::State::Missing);
    EXPECT_TRUE(listing.entries.empty());
}

TEST(ZipListing, ArchiveWithoutEntriesAndWithCommentIsComplete) {
    ZipListing listing = listBytes(buildZip({}, "a comment"));
    EXPECT_EQ(listing.state, ZipListing::State::Complete);
    EXPECT_TRUE(listing.entries.empty());
}

struct DamagedZip {
    const char* label;
    std::string bytes;
    const char* problem;
    std::size_t entriesKept;
};

void PrintTo(const DamagedZip& c, std::ostream* os) {
    *os << c.label;
}

std::vector<DamagedZip> damagedZips() {
    const std::string good = buildZip({{"one.txt", "1"}, {"two.txt", "2"}});
    std::string secondRecordBroken = good;
    secondRecordBroken[good.find("PK\x01\x02", good.find("PK\x01\x02") + 1)] = 'X';
    std::string directoryOutside = good;
    directoryOutside[good.size() - 3] = '\x7F';  // the directory's offset, far beyond the file
    std::string countTooHigh = good;
    countTooHigh[good.size() - 12] = '\x09';  // nine entries in a directory that holds two
    return {
        {"NotAZip", "this is a plain text file, not an archive", "not a ZIP archive", 0},
        {"Empty", "", "not a ZIP archive", 0},
        {"CutInTheMiddle", good.substr(0, good.size() / 2), "incomplete (its end is missing)", 0},
        {"CutAfterItsFirstBytes", good.substr(0, 10), "incomplete (its end is missing)", 0},
        {"PKButNoLocalHeader", "PK no archive at all, though it starts like one", "not a ZIP archive", 0},
        {"SecondRecordBroken", secondRecordBroken, "damaged at entry 2 of 2", 1},
        {"DirectoryOutsideTheFile", directoryOutside, "outside the file", 0},
        {"CountLargerThanTheDirectory", countTooHigh, "central directory is damaged", 0},
    };
}

class ZipDamaged : public testing::TestWithParam<DamagedZip> {};

TEST_P(ZipDamaged, SaysWhatIsWrongAndKeepsWhatWasRead) {
    ZipListing listing = listBytes(GetParam().bytes);
    EXPECT_EQ(listing.state, ZipListing::State::Damaged);
    EXPECT_NE(listing.problem.find(GetParam().problem), std::string::npos) << listing.problem;
    EXPECT_EQ(listing.entries.size(), GetParam().entriesKept);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipDamaged, testing::ValuesIn(damagedZips()),
                         [](const auto& info) { return std::string(info.param.label); });

// The listing and libzip (which the unzip module extracts with) must agree on every listed
// entry's index, raw name and sizes: the module finds the entry by them.
struct ContractCase {
    const char* label;
    std::string bytes;
};

void PrintTo(const ContractCase& c, std::ostream* os) {
    *os << c.label;
}

std::vector<ContractCase> contractCases() {
    return {
        {"DirectoriesAmongFiles",
         buildZip({{"dir/", ""}, {"dir/a.txt", "a"}, {"b/", ""}, {"b/c/d.mat", "dd", kDos, true}})},
        {"OemAndUtf8Names",
         buildZip({{"caf\x82.txt", "1", kDos}, {"n\xC3\xA4me.txt", "2", kUnix, false, 0x800}})},
        {"BackslashesStored", buildZip({{"win\\dir\\x.cog", "x"}})},
        {"Zip64Size", buildZip({{"big.bin", "small", kUnix, false, 0, {}, {}, {}, 5}})},
        {"WrittenByLibzip",
         buildLibzipZip({{"a/one.txt", "one"}, {"two.txt", std::string(70000, 't')}}, ZIP_CM_DEFLATE)},
    };
}

class ZipListingContract : public testing::TestWithParam<ContractCase> {};

TEST_P(ZipListingContract, AgreesWithLibzipOnIndexRawNameAndSizes) {
    TempDir dir;
    writeFile(dir / "u.zip", GetParam().bytes);
    const ZipListing listing = listZipArchive(dir / "u.zip");
    ASSERT_EQ(listing.state, ZipListing::State::Complete);

    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open((dir / "u.zip").string().c_str(), ZIP_RDONLY, &error), &zip_discard);
    ASSERT_TRUE(archive) << "libzip error " << error;
    std::size_t listed = 0;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st), 0);
        const std::string name = st.name;
        if (name.empty() || name.back() == '/' || name.back() == '\\')
            continue;  // no file part: left out of the listing
        ASSERT_LT(listed, listing.entries.size()) << name;
        const ZipDirEntry& entry = listing.entries[listed++];
        EXPECT_EQ(entry.index, static_cast<std::uint64_t>(i)) << name;
        EXPECT_EQ(entry.rawName, name);
        EXPECT_EQ(entry.uncompressedSize, static_cast<std::int64_t>(st.size)) << name;
        EXPECT_EQ(entry.compressedSize, static_cast<std::int64_t>(st.comp_size)) << name;
    }
    EXPECT_EQ(listed, listing.entries.size());
}

// The unpacking reads the first bytes of an entry's stored data (to estimate its decoder's memory)
// after the local header the listing places: they are the bytes libzip reads for the entry as stored.
TEST_P(ZipListingContract, EntryHeadsAreTheStoredDataLibzipReads) {
    TempDir dir;
    writeFile(dir / "u.zip", GetParam().bytes);
    const ZipListing listing = listZipArchive(dir / "u.zip");
    ASSERT_EQ(listing.state, ZipListing::State::Complete);

    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open((dir / "u.zip").string().c_str(), ZIP_RDONLY, &error), &zip_discard);
    ASSERT_TRUE(archive) << "libzip error " << error;
    EntryHeads heads(dir / "u.zip");
    for (const ZipDirEntry& entry : listing.entries) {
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index(archive.get(), entry.index, ZIP_FL_COMPRESSED), &zip_fclose);
        ASSERT_TRUE(file) << entry.rawName;
        char stored[16];
        const zip_int64_t got = zip_fread(file.get(), stored, sizeof stored);
        ASSERT_GE(got, 0) << entry.rawName;
        // A shorter entry's head runs on into what follows it: only its own bytes are compared.
        const std::vector<std::uint8_t> head = heads.head(entry, sizeof stored);
        ASSERT_GE(head.size(), static_cast<std::size_t>(got)) << entry.rawName;
        EXPECT_EQ(std::string(head.begin(), head.begin() + got),
                  std::string(stored, static_cast<std::size_t>(got)))
            << entry.rawName;
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipListingContract, testing::ValuesIn(contractCases()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace

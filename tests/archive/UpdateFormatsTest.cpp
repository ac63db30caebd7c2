// Updates in 7z, RAR and tar archives and in folders, through the whole update: each gives the
// container that the same files in a ZIP archive give, and what cannot be read is refused with
// the container untouched. The archives are made by the archivers themselves
// (make_format_archives.py), the RAR ones taken from libarchive's own tests.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "archive/ArchiveListing.h"
#include "archive/Rar5Listing.h"
#include "archive/UpdateFormat.h"
#include "archive/UpdateListing.h"
#include "archive/ZipMaster.h"
#include "platform/Error.h"
#include "support/GobBuilder.h"
#include "support/RecordingHost.h"
#include "support/TestFiles.h"
#include "update/UpdateMerge.h"

namespace fs = std::filesystem;
using namespace tessel;
using namespace tessel::test;

namespace {

const fs::path kArchives = TESSEL_FORMAT_ARCHIVES;

const GobSpec kOld{.items = {{"readme.txt", "the old readme"}, {"keep.mat", "kept"}}};

struct Applied {
    std::string error;
    std::string container;
    RecordingHost host;
};

// Applies the updates, in this order, to a fresh copy of the old container.
Applied apply(const std::vector<fs::path>& updates, const GobSpec& old = kOld) {
    TempDir dir;
    writeFile(dir / "mymod.gob", buildGob(old));
    Applied out;
    TZipMaster zip(out.host);
    zip.DLLDirectory = TESSEL_MODULE_DIR;
    UpdateRequest request{updates.back(), dir / "mymod.gob", false, "", ""};
    request.earlierUpdateFileNames.assign(updates.begin(), updates.end() - 1);
    try {
        applyUpdate(request, zip, out.host);
    } catch (const Error& e) {
        out.error = e.what();
    }
    out.container = readFile(dir / "mymod.gob");
    // Nothing is left beside the container.
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"mymod.gob"});
    return out;
}

std::string labelOf(const testing::TestParamInfo<const char*>& info) {
    std::string label = info.param;
    for (char& c : label) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return label;
}

// --- Every method and filter of 7z, and tar in every form: the container of the same files in a
// ZIP archive, in the same order.

class ToolArchives : public testing::TestWithParam<const char*> {};

TEST_P(ToolArchives, GiveTheContainerOfTheSameFilesInAZip) {
    const fs::path update = kArchives / GetParam();
    const Applied fromArchive = apply({update});
    const Applied fromZip = apply({update.string() + ".zip"});
    ASSERT_EQ(fromArchive.error, "");
    ASSERT_EQ(fromZip.error, "");
    EXPECT_TRUE(fromArchive.container == fromZip.container) << "not the container the ZIP gives";
    // Sanity: the update's files went in, the kept entry stayed.
    const std::vector<GobItem> entries = readGob(fromArchive.container);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries.back().name, "keep.mat");
}

INSTANTIATE_TEST_SUITE_P(
    Archivers, ToolArchives,
    testing::Values("SevenZipLzmaSolid.7z", "SevenZipLzmaNonSolid.7z", "SevenZipLzma2Solid.7z",
                    "SevenZipLzma2NonSolid.7z", "SevenZipPpmdSolid.7z", "SevenZipPpmdNonSolid.7z",
                    "SevenZipBzip2Solid.7z", "SevenZipBzip2NonSolid.7z", "SevenZipDeflateSolid.7z",
                    "SevenZipDeflateNonSolid.7z", "SevenZipCopySolid.7z", "SevenZipCopyNonSolid.7z",
                    "SevenZipBcjSolid.7z", "SevenZipBcjNonSolid.7z", "SevenZipBcj2Solid.7z",
                    "SevenZipBcj2NonSolid.7z", "SevenZipArmSolid.7z", "SevenZipArmNonSolid.7z",
                    "SevenZipDeltaSolid.7z",
                    "SevenZipDeltaNonSolid.7z", "Tar.tar", "TarGz.tar", "TarBz2.tar", "TarXz.tar",
                    "TarZst.tar"),
    labelOf);

TEST(UpdateFormats, AreToldByTheirContentNotTheirName) {
    struct Row {
        const char* file;
        UpdateFormat format;
    };
    for (const Row& row : {Row{"SevenZipLzmaSolid.7z", UpdateFormat::SevenZip},
                           Row{"TarXz.tar", UpdateFormat::Tar}, Row{"Tar.tar", UpdateFormat::Tar},
                           Row{"Tar.tar.zip", UpdateFormat::Zip}, Row{"rar/test_read_format_rar.rar", UpdateFormat::Rar},
                           Row{"rar/test_read_format_rar5_solid.rar", UpdateFormat::Rar},
                           Row{"content", UpdateFormat::Folder}, Row{"content/readme.txt", UpdateFormat::Unknown},
                           Row{"nothing-here.7z", UpdateFormat::Missing}}) {
        EXPECT_EQ(updateFormat(kArchives / row.file), row.format) << row.file;
    }
}

// --- A folder, and updates of several formats in one pass.

TEST(FolderUpdates, GiveTheContainerOfTheSameFilesInAZipInNameOrder) {
    // The reference ZIP of the plain tar archive holds the files in GNU tar's order, which is the
    // names' order, as a folder's files go.
    const Applied fromFolder = apply({kArchives / "content"});
    const Applied fromZip = apply({kArchives / "Tar.tar.zip"});
    ASSERT_EQ(fromFolder.error, "");
    EXPECT_TRUE(fromFolder.container == fromZip.container);
}

TEST(MixedUpdates, GoInOnePassAsTheyWouldOneAfterAnother) {
    TempDir dir;
    writeFile(dir / "second.txt", "from the folder");
    fs::create_directories(dir / "folder" / "mats");
    writeFile(dir / "folder" / "mats" / "large.mat", "the folder wins");
    const std::vector<fs::path> updates = {kArchives / "TarZst.tar.zip", kArchives / "SevenZipPpmdSolid.7z",
                                           kArchives / "rar" / "test_read_format_rar.rar", dir / "folder"};
    const Applied together = apply(updates);
    ASSERT_EQ(together.error, "");
    GobSpec step = kOld;
    for (const fs::path& update : updates) {
        const Applied one = apply({update}, step);
        ASSERT_EQ(one.error, "") << update;
        step.items.clear();
        for (const GobItem& item : readGob(one.container))
            step.items.push_back({item.name, item.data});
    }
    EXPECT_TRUE(together.container == buildGob(step));
}

// --- RAR 4 and 5, with the contents libarchive's tests state for them.

struct RarFile {
    std::string name;
    std::int64_t size;
    std::optional<std::uint32_t> crc;  // CRC-32 of the data
    std::string text = {};             // or the data itself (or its end, when shorter than size)
};

struct RarCase {
    const char* label;
    const char* archive;
    std::vector<RarFile> files;     // the update's files in the container, in order
    std::vector<std::string> leftOut = {};
};

void PrintTo(const RarCase& c, std::ostream* os) {
    *os << c.label;
}

std::uint32_t crcOf(const std::string& data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

class RarArchives : public testing::TestWithParam<RarCase> {};

TEST_P(RarArchives, GiveTheirFilesAsLibarchivesTestsStateThem) {
    const RarCase& c = GetParam();
    const Applied a = apply({kArchives / "rar" / c.archive}, GobSpec{.items = {{"keep.mat", "kept"}}});
    ASSERT_EQ(a.error, "");
    const std::vector<GobItem> entries = readGob(a.container);
    ASSERT_EQ(entries.size(), c.files.size() + 1);
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        const RarFile& want = c.files[i];
        EXPECT_EQ(entries[i].name, want.name);
        EXPECT_EQ(static_cast<std::int64_t>(entries[i].data.size()), want.size) << want.name;
        if (want.crc) {
            EXPECT_EQ(crcOf(entries[i].data), *want.crc) << want.name;
        }
        if (!want.text.empty()) {
            const std::string& data = entries[i].data;
            ASSERT_GE(data.size(), want.text.size());
            EXPECT_EQ(data.substr(data.size() - want.text.size()), want.text) << want.name;
        }
    }
    EXPECT_EQ(entries.back().name, "keep.mat");

    RecordingHost host;
    ZipListing listing = listUpdate(kArchives / "rar" / c.archive);
    std::vector<std::string> leftOut;
    for (const LeftOutEntry& entry : listing.leftOut)
        leftOut.push_back(entry.name);
    EXPECT_EQ(leftOut, c.leftOut);
}

const std::string kTestText = "test text document\r\n";
const std::string kHtmlEnd = "<P STYLE=\"margin-bottom: 0in\"><BR>\n</P>\n</BODY>\n</HTML>";

INSTANTIATE_TEST_SUITE_P(
    Libarchive, RarArchives,
    testing::Values(
        RarCase{"Rar4", "test_read_format_rar.rar",
                {{"test.txt", 20, {}, kTestText}, {"testdir\\test.txt", 20, {}, kTestText}},
                {"testlink"}},
        RarCase{"Rar4CompressNormal", "test_read_format_rar_compress_normal.rar",
                {{"libarchiveaddingtest.html", 20111, {}, kHtmlEnd},
                 {"testdir\\test.txt", 20, {}, kTestText},
                 {"testdir\\libarchiveaddingtest.html", 20111, {}, kHtmlEnd}},
                {"testlink"}},
        RarCase{"Rar4CompressBest", "test_read_format_rar_compress_best.rar",
                {{"libarchiveaddingtest.html", 20111, {}, kHtmlEnd},
                 {"testdir\\test.txt", 20, {}, kTestText},
                 {"testdir\\libarchiveaddingtest.html", 20111, {}, kHtmlEnd}},
                {"testlink"}},
        RarCase{"Rar4Windows", "test_read_format_rar_windows.rar",
                {{"testdir\\test.txt", 16, {}, "test text file\r\n"},
                 {"test.txt", 16, {}, "test text file\r\n"},
                 {"testshortcut.lnk", 441, {}}}},
        RarCase{"Rar5Stored", "test_read_format_rar5_stored.rar", {{"helloworld.txt", 29, {}}}},
        RarCase{"Rar5Solid", "test_read_format_rar5_solid.rar",
                {{"test.bin", 1200, 0x7CCA70CD},
                 {"test1.bin", 4096, 0x7E13B2C6},
                 {"test2.bin", 4096, 0xF166AFCB},
                 {"test3.bin", 4096, 0x9FB123D9},
                 {"test4.bin", 4096, 0x10C43ED4},
                 {"test5.bin", 4096, 0xB9D155F2},
                 {"test6.bin", 4096, 0x36A448FF}}},
        RarCase{"Rar5Symlink", "test_read_format_rar5_symlink.rar", {{"file.txt", 5, {}}},
                {"symlink.txt", "dirlink"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A solid RAR 5 archive is listed from its headers (libarchive would decode it to list it): the
// same listing as libarchive's, for every solid one of libarchive's tests, and nothing (libarchive
// then lists it) for the others.
TEST(SolidRar5Headers, ListAsLibarchiveDoes) {
    int solid = 0;
    for (const auto& file : fs::directory_iterator(kArchives / "rar")) {
        const std::optional<ZipListing> headers = listSolidRar5Headers(file.path());
        if (!headers)
            continue;
        ++solid;
        const ZipListing libarchive = listLibarchiveArchive(file.path(), UpdateFormat::Rar, false);
        SCOPED_TRACE(file.path().filename().string());
        EXPECT_EQ(headers->state, libarchive.state);
        EXPECT_EQ(headers->problem, libarchive.problem);
        ASSERT_EQ(headers->entries.size(), libarchive.entries.size());
        for (std::size_t i = 0; i < headers->entries.size(); ++i) {
            EXPECT_EQ(headers->entries[i].rawName, libarchive.entries[i].rawName);
            EXPECT_EQ(headers->entries[i].fileName, libarchive.entries[i].fileName);
            EXPECT_EQ(headers->entries[i].uncompressedSize, libarchive.entries[i].uncompressedSize);
            EXPECT_EQ(headers->entries[i].index, libarchive.entries[i].index);
        }
        ASSERT_EQ(headers->leftOut.size(), libarchive.leftOut.size());
        for (std::size_t i = 0; i < headers->leftOut.size(); ++i)
            EXPECT_EQ(headers->leftOut[i].name + headers->leftOut[i].kind,
                      libarchive.leftOut[i].name + libarchive.leftOut[i].kind);
    }
    EXPECT_GE(solid, 2) << "libarchive's tests hold solid RAR 5 archives";
    EXPECT_FALSE(listSolidRar5Headers(kArchives / "rar" / "test_read_format_rar5_stored.rar"));  // not solid
    EXPECT_FALSE(listSolidRar5Headers(kArchives / "rar" / "TruncatedRar5Solid.rar"));
}

// --- Refused before anything is written, the container untouched.

struct Refusal {
    const char* file;
    const char* says;
};

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithTheContainerUntouched) {
    const Applied a = apply({kArchives / GetParam().file});
    EXPECT_NE(a.error.find(GetParam().says), std::string::npos) << a.error;
    EXPECT_TRUE(a.container == buildGob(kOld)) << "the container changed";
}

constexpr const char* kEncrypted7z = "it is an encrypted 7z archive, which Tessel cannot read. Ask the mod's "
                                     "author for the update as a ZIP archive, or unpack it with an archiver";
constexpr const char* kEncryptedRar = "it is an encrypted RAR archive";
constexpr const char* kDamaged = "is damaged";

INSTANTIATE_TEST_SUITE_P(
    Formats, Refused,
    testing::Values(Refusal{"EncryptedData.7z", kEncrypted7z}, Refusal{"EncryptedHeaders.7z", kEncrypted7z},
                    Refusal{"rar/test_read_format_rar_encryption_data.rar", kEncryptedRar},
                    Refusal{"rar/test_read_format_rar_encryption_header.rar", kEncryptedRar},
                    Refusal{"rar/test_read_format_rar_encryption_partially.rar", kEncryptedRar},
                    Refusal{"Split.7z.001", "it is one part of a multi-volume 7z archive"},
                    Refusal{"rar/test_read_format_rar5_multiarchive.part01.rar",
                            "it is one part of a multi-volume RAR archive"},
                    Refusal{"rar/test_read_format_rar_multivolume.part0001.rar",
                            "it is one part of a multi-volume RAR archive"},
                    Refusal{"Snowman.7z", "the name of its file \"snow\u2603.txt\" cannot be used"},
                    // Debian's libarchive 3.6 does not know the ARM64 filter (3.7 does).
                    Refusal{"SevenZipArm64Solid.7z", "cannot be unpacked (compression method or filter not supported"},
                    Refusal{"DamagedSolid.7z", "The file \"mats\\Large.MAT\" of the update is damaged"},
                    Refusal{"DamagedNonSolid.7z", "The file \"mats\\Large.MAT\" of the update is damaged"},
                    Refusal{"Truncated.7z", kDamaged}, Refusal{"DamagedTarGz.tar", kDamaged},
                    Refusal{"DamagedTarBz2.tar", kDamaged}, Refusal{"TruncatedTarXz.tar", kDamaged},
                    Refusal{"TruncatedTarZst.tar", kDamaged}, Refusal{"TruncatedTar.tar", kDamaged},
                    Refusal{"rar/TruncatedRar5Solid.rar", kDamaged}, Refusal{"rar/DamagedRar4.rar", kDamaged},
                    Refusal{"rar/test_read_format_rar_invalid1.rar", kDamaged}),
    [](const auto& info) { return labelOf({info.param.file, info.index}); });

// --- Names and what is left out.

TEST(UpdateFormatNames, GoIntoTheContainersCodePage) {
    const Applied cafe = apply({kArchives / "Cafe.7z"});
    ASSERT_EQ(cafe.error, "");
    EXPECT_EQ(readGob(cafe.container).front().name, "caf\xE9.txt");
    // A tar archive of "." names its files "./..."; they go in without it.
    const Applied dotted = apply({kArchives / "DotSlash.tgz"});
    ASSERT_EQ(dotted.error, "");
    for (const GobItem& item : readGob(dotted.container))
        EXPECT_NE(item.name.substr(0, 2), ".\\") << item.name;
    EXPECT_EQ(readGob(dotted.container).size(), 6u);
}

TEST(UpdateFormatLeftOut, LinksAndSpecialFilesAreNamedNotTaken) {
    const ZipListing listing = listUpdate(kArchives / "Links.tar");
    ASSERT_EQ(listing.state, ZipListing::State::Complete);
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].fileName.bytes(), "file.txt");
    std::vector<std::string> leftOut;
    for (const LeftOutEntry& entry : listing.leftOut)
        leftOut.push_back(entry.name + " (" + entry.kind + ")");
    EXPECT_EQ(leftOut, (std::vector<std::string>{"hardlink.txt (link)", "symlink.txt (link)", "pipe (special file)"}));
}

}  // namespace

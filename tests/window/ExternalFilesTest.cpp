// Files dropped on the window or named on its command line: taken as the dialogs take them,
// sorted by extension, the rest refused in one warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LogicFixture.h"
#include "support/GobBuilder.h"
#include "support/ZipBuilder.h"

using namespace tessel;
using namespace tessel::test;

namespace {

struct OpenCase {
    const char* label;
    std::vector<std::string> given;    // names under the work directory, in the order given
    std::string update, mod;           // the names the window ends with; empty: none chosen
    std::string status;                // the status text afterwards
    std::string lastDirectory;         // under the work directory
    std::vector<std::string> refused;  // named in the warning, in the order given
};

class OpenFiles : public LogicFixture, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenFiles, TakesFilesAsTheDialogsDo) {
    const OpenCase& c = GetParam();
    for (const char* dir : {"a", "b"})
        std::filesystem::create_directories(work / dir);
    // Named like what they are, with any content: the name decides.
    for (const char* name : {"a/fix.zip", "b/other.zip", "a/mymod.gob", "b/MOD.GOO", "a/FIX.ZIP.ZIP",
                             "a/fix.7z", "b/FIX.RAR", "b/fix.tar.gz", "a/fix.tzst"})
        writeFile(work / name, "x");
    writeFile(work / "a/readme.txt", "text");
    // Named like nothing Tessel takes: the content decides.
    writeFile(work / "b/update.dat", std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + std::string(24, '\0'));
    writeFile(work / "b/zipped.bin", buildZip({{"new.txt", "new"}}));
    writeFile(work / "a/mod.dat", buildGob({}));
    // Folders are updates, whatever their names.
    std::filesystem::create_directories(work / "a/folder.gob");
    std::filesystem::create_directories(work / "b/fixes");
    writeFile(work / "b/fixes/level.jkl", "level");
    auto logic = start();
    const std::string startDirectory = view.LastDirectory;

    std::vector<std::string> paths;
    for (const std::string& name : c.given)
        paths.push_back(file(name));
    logic->OpenFiles(paths);

    const auto expectedName = [&](const std::string& name) { return name.empty() ? "" : file(name); };
    EXPECT_EQ(view.UpdateFileName, expectedName(c.update));
    EXPECT_EQ(view.ModFileName, expectedName(c.mod));
    if (!c.mod.empty())
        EXPECT_NE(view.ModCaption.find(std::filesystem::path(c.mod).filename().string()), std::string::npos);
    else
        EXPECT_EQ(view.ModCaption, "<none selected>");
    EXPECT_EQ(view.status, c.status);
    EXPECT_EQ(view.LastDirectory, c.lastDirectory.empty() ? startDirectory : file(c.lastDirectory));
    if (c.refused.empty()) {
        EXPECT_TRUE(desktop.warnings.empty());
    } else {
        std::string warning =
            "Tessel takes one update (a .zip, .7z, .rar or tar archive, or a folder) and one mod file "
            "(.gob or .goo) at a time. Not taken:";
        for (const std::string& name : c.refused)
            warning += "\n" + file(name);
        EXPECT_EQ(desktop.warnings, std::vector<std::string>{warning});
    }
    EXPECT_TRUE(desktop.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Window, OpenFiles,
    testing::Values(
        // Given update first; the mod file is taken first, so the directory is the update's.
        OpenCase{
            "UpdateAndMod", {"a/fix.zip", "b/MOD.GOO"}, "a/fix.zip", "b/MOD.GOO", "Ready to update", "a", {}},
        OpenCase{"ModAndUpdate",
                 {"a/mymod.gob", "b/other.zip"},
                 "b/other.zip",
                 "a/mymod.gob",
                 "Ready to update",
                 "b",
                 {}},
        OpenCase{"UpdateAlone", {"a/FIX.ZIP.ZIP"}, "a/FIX.ZIP.ZIP", "", "Select a mod file", "a", {}},
        OpenCase{"ModAlone", {"b/MOD.GOO"}, "", "b/MOD.GOO", "Select an update file", "b", {}},
        OpenCase{"OtherFilesRefused",
                 {"a/readme.txt", "a/mymod.gob", "a/missing.zip", "a/missing", "a/mod.dat"},
                 "",
                 "a/mymod.gob",
                 "Select an update file",
                 "a",
                 {"a/readme.txt", "a/missing.zip", "a/missing", "a/mod.dat"}},
        // The other update archives, by name (letter case ignored) and by content.
        OpenCase{"SevenZip", {"a/fix.7z", "b/MOD.GOO"}, "a/fix.7z", "b/MOD.GOO", "Ready to update", "a", {}},
        OpenCase{"Rar", {"b/FIX.RAR"}, "b/FIX.RAR", "", "Select a mod file", "b", {}},
        OpenCase{"TarGz",
                 {"a/mymod.gob", "b/fix.tar.gz"},
                 "b/fix.tar.gz",
                 "a/mymod.gob",
                 "Ready to update",
                 "b",
                 {}},
        OpenCase{"TarZstd", {"a/fix.tzst"}, "a/fix.tzst", "", "Select a mod file", "a", {}},
        OpenCase{"SevenZipByContent", {"b/update.dat"}, "b/update.dat", "", "Select a mod file", "b", {}},
        OpenCase{"ZipByContent",
                 {"b/zipped.bin", "a/mymod.gob"},
                 "b/zipped.bin",
                 "a/mymod.gob",
                 "Ready to update",
                 "b",
                 {}},
        // A folder is the update; the remembered directory is the one holding it.
        OpenCase{"Folder", {"b/fixes", "a/mymod.gob"}, "b/fixes", "a/mymod.gob", "Ready to update", "b", {}},
        OpenCase{"FolderAsAShellCompletesIt", {"b/fixes/"}, "b/fixes", "", "Select a mod file", "b", {}},
        OpenCase{"FolderNamedLikeAMod", {"a/folder.gob"}, "a/folder.gob", "", "Select a mod file", "a", {}},
        OpenCase{"FolderAndArchiveAreTwoUpdates",
                 {"b/fixes", "a/fix.7z", "b/MOD.GOO"},
                 "",
                 "b/MOD.GOO",
                 "Select an update file",
                 "b",
                 {"b/fixes", "a/fix.7z"}},
        // Which of two updates was meant is not guessed: neither is taken.
        OpenCase{"TwoUpdates",
                 {"a/fix.zip", "a/mymod.gob", "b/other.zip"},
                 "",
                 "a/mymod.gob",
                 "Select an update file",
                 "a",
                 {"a/fix.zip", "b/other.zip"}},
        OpenCase{"TwoMods",
                 {"a/mymod.gob", "b/MOD.GOO"},
                 "",
                 "",
                 "Select an update and a mod file",
                 "",
                 {"a/mymod.gob", "b/MOD.GOO"}},
        OpenCase{"OnlyRefused",
                 {"a/readme.txt"},
                 "",
                 "",
                 "Select an update and a mod file",
                 "",
                 {"a/readme.txt"}}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.label); });

// A folder given as the update goes in as its files would from a ZIP archive, and is only read.
TEST_F(LogicFixture, AFolderGivenIsAppliedAsTheUpdate) {
    writeFile(work / "mymod.gob", buildGob({.items = {{"MAT\\Wall.mat", "old"}, {"keep.txt", "kept"}}}));
    std::filesystem::create_directories(work / "fixes" / "mat");
    writeFile(work / "fixes" / "mat" / "wall.MAT", "new wall");
    auto logic = start();
    logic->OpenFiles({file("fixes"), file("mymod.gob")});
    EXPECT_EQ(view.status, "Ready to update");
    logic->UpdateButtonClick();
    EXPECT_EQ(view.status, "Update completed");
    EXPECT_TRUE(desktop.errors.empty()) << desktop.errors.front();
    EXPECT_EQ(readFile(work / "mymod.gob"),
              buildGob({.items = {{"mat\\wall.mat", "new wall"}, {"keep.txt", "kept"}}}));
    EXPECT_EQ(readFile(work / "fixes" / "mat" / "wall.MAT"), "new wall");
}

TEST_F(LogicFixture, FilesGivenWhileAnUpdateRunsAreIgnored) {
    writeFile(work / "mymod.gob", buildGob({.items = {{"keep.txt", "kept"}}}));
    writeFile(work / "fix.zip", buildZip({{"new.txt", "new"}}));
    writeFile(work / "other.gob", buildGob({}));
    auto logic = start();
    logic->OpenFiles({file("fix.zip"), file("mymod.gob")});
    int dropped = 0;
    view.onProcessMessages = [&] {
        ++dropped;
        logic->OpenFiles({file("other.gob"), file("readme.txt")});
    };
    logic->UpdateButtonClick();
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(view.ModFileName, file("mymod.gob"));
    EXPECT_TRUE(desktop.warnings.empty());
    EXPECT_EQ(view.status, "Update completed");
    EXPECT_EQ(readFile(work / "other.gob"), buildGob({}));
}

}  // namespace

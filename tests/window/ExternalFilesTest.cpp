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
    for (const char* name :
         {"a/fix.zip", "b/other.zip", "a/mymod.gob", "b/MOD.GOO", "a/FIX.ZIP.ZIP", "a/readme.txt"})
        writeFile(work / name, name[2] == 'r' ? "text" : "x");
    std::filesystem::create_directories(work / "a/folder.gob");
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
            "Tessel takes one update (.zip) and one mod file (.gob or .goo) at a time. Not taken:";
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
                 {"a/readme.txt", "a/mymod.gob", "a/missing.zip", "a/folder.gob"},
                 "",
                 "a/mymod.gob",
                 "Select an update file",
                 "a",
                 {"a/readme.txt", "a/missing.zip", "a/folder.gob"}},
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

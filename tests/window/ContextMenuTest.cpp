// The window's context menu: what it offers when, the preview of an update (which writes nothing)
// and restoring the backup after a confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LogicFixture.h"
#include "platform/File.h"
#include "support/GobBuilder.h"
#include "support/ZipBuilder.h"
#include "window/PreviewReport.h"

using namespace tessel;
using namespace tessel::test;
using window::MenuCommand;

namespace {

struct ShownItem {
    std::string text;
    bool enabled;
    bool operator==(const ShownItem&) const = default;
};

std::vector<ShownItem> shown(const std::vector<window::MenuItem>& items) {
    std::vector<ShownItem> out;
    for (const window::MenuItem& item : items)
        out.push_back({item.text, item.enabled});
    return out;
}

struct MenuCase {
    const char* label;
    std::vector<std::string> chosen;  // files given to the window
    bool backup;                      // mymod.~go exists
    bool running;                     // asked while an update runs
    std::vector<ShownItem> expected;
};

class MenuItems : public LogicFixture, public testing::WithParamInterface<MenuCase> {};

TEST_P(MenuItems, FollowTheWindowsState) {
    const MenuCase& c = GetParam();
    writeFile(work / "mymod.gob", buildGob({.items = {{"keep.txt", "kept"}}}));
    writeFile(work / "fix.zip", buildZip({{"new.txt", "new"}}));
    if (c.backup)
        writeFile(work / "mymod.~go", buildGob({}));
    auto logic = start();
    std::vector<std::string> paths;
    for (const std::string& name : c.chosen)
        paths.push_back(file(name));
    logic->OpenFiles(paths);
    std::vector<window::MenuItem> items;
    if (c.running) {
        view.backup = false;  // the backup stays where it is
        view.onProcessMessages = [&] {
            items = logic->ContextMenuItems();
            // Commands chosen from a menu shown while the update runs do nothing.
            logic->MenuCommandClick(MenuCommand::PreviewUpdate);
            logic->MenuCommandClick(MenuCommand::RestoreBackup);
        };
        logic->UpdateButtonClick();
        EXPECT_TRUE(desktop.questions.empty());
        EXPECT_TRUE(desktop.previews.empty());
    } else {
        items = logic->ContextMenuItems();
    }
    EXPECT_EQ(shown(items), c.expected);
}

// Each with its letter for the keyboard; the restore asks first, so it ends in "...".
const ShownItem kPreview{"&Preview update...", true}, kNoPreview{"&Preview update...", false};
const ShownItem kRestore{"&Restore backup...", true}, kNoRestore{"&Restore backup...", false};

INSTANTIATE_TEST_SUITE_P(
    Window, MenuItems,
    testing::Values(MenuCase{"NothingChosen", {}, true, false, {kNoPreview}},
                    MenuCase{"UpdateOnly", {"fix.zip"}, false, false, {kNoPreview}},
                    MenuCase{"BothChosen", {"fix.zip", "mymod.gob"}, false, false, {kPreview}},
                    MenuCase{"BothAndABackup", {"fix.zip", "mymod.gob"}, true, false, {kPreview, kRestore}},
                    MenuCase{"ModAndABackup", {"mymod.gob"}, true, false, {kNoPreview, kRestore}},
                    MenuCase{
                        "WhileAnUpdateRuns", {"fix.zip", "mymod.gob"}, true, true, {kNoPreview, kNoRestore}}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.label); });

TEST(PreviewReport, NumbersAreGroupedInThrees) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},        {999, "999"},        {1000, "1,000"},
        {2040, "2,040"}, {123456, "123,456"}, {2147483647, "2,147,483,647"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(window::groupedNumber(value), text) << value;
}

class Preview : public LogicFixture {
protected:
    const std::string container = buildGob({.items = {{"MAT\\Wall.mat", "old"}, {"keep.txt", "kept"}}});

    void choose(const std::string& update) {
        writeFile(work / "mymod.gob", container);
        writeFile(work / "fix.zip", update);
        logic = start();
        logic->OpenFiles({file("fix.zip"), file("mymod.gob")});
    }
    // Nothing was written beside the container.
    void expectNothingWritten() {
        EXPECT_EQ(readFile(work / "mymod.gob"), container);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"fix.zip", "mymod.gob"}));
    }
    std::unique_ptr<window::MainFormLogic> logic;
};

TEST_F(Preview, ListsEveryEntryOfTheNewContainerAndWritesNothing) {
    choose(buildZip({{"mat/wall.MAT", "new wall", kUnix, true}, {"New.txt", std::string(1234, 'n'), kDos}}));
    logic->MenuCommandClick(MenuCommand::PreviewUpdate);
    ASSERT_EQ(desktop.previews.size(), 1u);
    const window::PreviewReport& report = desktop.previews[0];
    EXPECT_EQ(report.title, "Preview update - fix.zip into mymod.gob");
    EXPECT_EQ(report.summary, "1 replaced, 1 added, 1 kept");
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(report.columns, (std::vector<std::string>{"Name", "Action", "Size"}));
    std::vector<std::vector<std::string>> rows;
    for (const window::PreviewRow& row : report.rows)
        rows.push_back({row.name, row.action, row.size});
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"mat\\wall.mat", "replaced", "8"},
                                                           {"new.txt", "added", "1,234"},
                                                           {"keep.txt", "kept", "4"}}));
    EXPECT_TRUE(desktop.warnings.empty());
    EXPECT_TRUE(desktop.errors.empty());
    EXPECT_EQ(view.status, "Ready to update");
    expectNothingWritten();
}

TEST_F(Preview, WarnsOfAnUpdateOneFolderTooDeep) {
    choose(buildZip({{"MyMod/mat/wall.mat", "new"}, {"MyMod/keep.txt", "new"}}));
    logic->MenuCommandClick(MenuCommand::PreviewUpdate);
    ASSERT_EQ(desktop.previews.size(), 1u);
    EXPECT_EQ(desktop.previews[0].summary, "0 replaced, 2 added, 2 kept");
    EXPECT_EQ(
        desktop.previews[0].warnings,
        (std::vector<std::string>{
            "The update's files are inside the folder \"MyMod\\\"; the container has them without it."}));
    expectNothingWritten();
}

// Links and special files are not put in: the preview names the first few and counts the rest.
TEST(PreviewReport, NamesTheEntriesLeftOut) {
    const std::vector<std::pair<std::vector<LeftOutEntry>, std::string>> cases = {
        {{}, ""},
        {{{"mat/link.mat", "link"}}, "the link \"mat/link.mat\"."},
        {{{"a", "link"}, {"fifo", "special file"}}, "the link \"a\" and the special file \"fifo\"."},
        {{{"1", "link"},
          {"2", "link"},
          {"3", "link"},
          {"4", "link"},
          {"5", "link"},
          {"6", "link"},
          {"7", "link"}},
         "the link \"1\", the link \"2\", the link \"3\", the link \"4\", the link \"5\" and 2 more."}};
    for (const auto& [leftOut, named] : cases) {
        EXPECT_EQ(window::leftOutWarning(leftOut),
                  named.empty() ? "" : "Left out of the update, as Tessel puts in files only: " + named);
    }
}

#ifndef _WIN32
// A folder update with a link in it: the preview says so below the other warnings.
TEST_F(LogicFixture, ThePreviewOfAFolderNamesItsLinks) {
    writeFile(work / "mymod.gob", buildGob({.items = {{"keep.txt", "kept"}}}));
    std::filesystem::create_directories(work / "fixes");
    writeFile(work / "fixes" / "keep.txt", "new");
    std::filesystem::create_symlink("keep.txt", work / "fixes" / "other.txt");
    auto logic = start();
    logic->OpenFiles({file("fixes"), file("mymod.gob")});
    logic->MenuCommandClick(MenuCommand::PreviewUpdate);
    ASSERT_EQ(desktop.previews.size(), 1u);
    EXPECT_EQ(desktop.previews[0].summary, "1 replaced, 0 added, 0 kept");
    EXPECT_EQ(desktop.previews[0].warnings,
              std::vector<std::string>{
                  "Left out of the update, as Tessel puts in files only: the link \"other.txt\"."});
}
#endif

TEST_F(Preview, ADamagedUpdateIsReportedOnceAsInAnUpdate) {
    choose("this is no zip archive");
    logic->MenuCommandClick(MenuCommand::PreviewUpdate);
    EXPECT_TRUE(desktop.previews.empty());
    EXPECT_EQ(desktop.warnings.size(), 1u);  // the zip component's own message
    EXPECT_TRUE(desktop.errors.empty());
    expectNothingWritten();
}

TEST_F(Preview, AMissingModFileIsNamedAsInAnUpdate) {
    choose(buildZip({{"new.txt", "new"}}));
    std::filesystem::remove(work / "mymod.gob");
    logic->MenuCommandClick(MenuCommand::PreviewUpdate);
    EXPECT_TRUE(desktop.previews.empty());
    EXPECT_EQ(desktop.warnings, std::vector<std::string>{"File does not exist\n" + view.ModCaption});
}

TEST_F(Preview, AContainerTheMergeRefusesGoesToTheErrorReport) {
    writeFile(work / "fix.zip", buildZip({{"new.txt", "new"}}));
    writeFile(work / "mymod.gob", buildGob({.items = {{"keep.txt", "kept", 1 << 30, 4}}}));
    logic = start();
    logic->OpenFiles({file("fix.zip"), file("mymod.gob")});
    logic->MenuCommandClick(MenuCommand::PreviewUpdate);
    EXPECT_TRUE(desktop.previews.empty());
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].find("keep.txt"), std::string::npos) << desktop.errors[0];
}

struct RestoreCase {
    const char* label;
    bool yes;
};

class Restore : public LogicFixture, public testing::WithParamInterface<RestoreCase> {};

TEST_P(Restore, AsksFirstAndPutsTheBackupInPlace) {
    const std::string updated = buildGob({.items = {{"new.txt", "updated"}}});
    const std::string backup = buildGob({.items = {{"old.txt", "before"}}});
    writeFile(work / "mymod.gob", updated);
    writeFile(work / "mymod.~go", backup);
    auto logic = start();
    logic->OpenFiles({file("mymod.gob")});
    desktop.answers = {GetParam().yes};
    logic->MenuCommandClick(MenuCommand::RestoreBackup);

    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_NE(desktop.questions[0].find("mymod.~go"), std::string::npos);
    EXPECT_NE(desktop.questions[0].find("mymod.gob"), std::string::npos);
    EXPECT_TRUE(desktop.errors.empty());
    if (GetParam().yes) {
        EXPECT_EQ(readFile(work / "mymod.gob"), backup);
        EXPECT_FALSE(std::filesystem::exists(work / "mymod.~go"));
        EXPECT_EQ(view.status, "Backup restored");
        // Nothing left to restore.
        EXPECT_EQ(logic->ContextMenuItems().size(), 1u);
    } else {
        EXPECT_EQ(readFile(work / "mymod.gob"), updated);
        EXPECT_EQ(readFile(work / "mymod.~go"), backup);
        EXPECT_EQ(view.status, "Select an update file");
    }
}

INSTANTIATE_TEST_SUITE_P(Window, Restore, testing::Values(RestoreCase{"Yes", true}, RestoreCase{"No", false}),
                         [](const testing::TestParamInfo<RestoreCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(LogicFixture, ARestoreThatFailsIsReportedAndChangesNothing) {
    const std::string updated = buildGob({.items = {{"new.txt", "updated"}}});
    writeFile(work / "mymod.gob", updated);
    writeFile(work / "mymod.~go", "backup");
    auto logic = start();
    logic->OpenFiles({file("mymod.gob")});
    {
        platform::File game;  // the game holds the container open
        ASSERT_TRUE(game.open(work / "mymod.gob", platform::File::Mode::ReadExclusive));
        desktop.answers = {true};
        logic->MenuCommandClick(MenuCommand::RestoreBackup);
    }
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_EQ(desktop.errors[0].rfind("Cannot open file " + file("mymod.gob") + "\n", 0), 0u)
        << desktop.errors[0];
    EXPECT_EQ(readFile(work / "mymod.gob"), updated);
    EXPECT_EQ(readFile(work / "mymod.~go"), "backup");
    EXPECT_EQ(view.status, "Select an update file");
}

// Beside a container of the other game with the same name, a mymod.~go may be the backup of
// either: the menu offers the restore all the same, and choosing it says why it is refused,
// before any question, changing nothing.
TEST_F(LogicFixture, ABackupThatMayBeTheOtherContainersIsOfferedAndRefused) {
    const std::string updated = buildGob({.items = {{"new.txt", "updated"}}});
    writeFile(work / "mymod.gob", updated);
    writeFile(work / "mymod.goo", "the MOTS container");
    writeFile(work / "mymod.~go", "either one's backup");
    auto logic = start();
    logic->OpenFiles({file("mymod.gob")});
    ASSERT_EQ(logic->ContextMenuItems().size(), 2u);
    desktop.answers = {true};
    logic->MenuCommandClick(MenuCommand::RestoreBackup);
    EXPECT_TRUE(desktop.questions.empty());
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].find("Tessel cannot tell whose backup " + file("mymod.~go")),
              std::string::npos)
        << desktop.errors[0];
    EXPECT_EQ(readFile(work / "mymod.gob"), updated);
    EXPECT_EQ(readFile(work / "mymod.~go"), "either one's backup");
}

}  // namespace

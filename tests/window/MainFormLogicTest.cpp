#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LogicFixture.h"
#include "platform/CodePage.h"
#include "platform/SystemDirs.h"
#include "support/GobBuilder.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"
#include "window/About.h"
#include "window/MainFormLogic.h"

using namespace tessel;
using namespace tessel::test;
using window::FileKind;

namespace {

using MainFormLogicTest = LogicFixture;

TEST_F(MainFormLogicTest, StartsCentredWithTheStartTexts) {
    auto logic = start();
    EXPECT_EQ(view.UpdateCaption, "<none selected>");
    EXPECT_EQ(view.ModCaption, "<none selected>");
    EXPECT_EQ(view.status, "Select an update and a mod file");
    EXPECT_FALSE(view.Updating);
    EXPECT_EQ(view.place, (window::Point{300, 280}));
    EXPECT_EQ(view.LastDirectory, platform::pathText(platform::programDirectory()));
    EXPECT_TRUE(desktop.warnings.empty());
    EXPECT_FALSE(logic->terminationRequested());

    view.place = {10, 20};
    view.LastDirectory = "/somewhere";
    logic->FormClose();
    EXPECT_EQ(key.values[window::kLeftValue].number, 10);
    EXPECT_EQ(key.values[window::kDirectoryValue].text, "/somewhere");
}

TEST_F(MainFormLogicTest, MissingUnzipLibraryEndsTheProgramWithNothingStored) {
    system = {work.path(), [] { return std::string("/nonexistent/"); },
              [] { return std::string("/nonexistent/"); }};
    auto logic = start();
    EXPECT_EQ(desktop.warnings, std::vector<std::string>{"Cannot find required file UnzDll.dll"});
    EXPECT_TRUE(view.endRequested);
    EXPECT_TRUE(logic->terminationRequested());
    logic->FormClose();
    EXPECT_FALSE(key.exists);
}

TEST_F(MainFormLogicTest, AWrongTypedSettingIsReportedAndStopsTheStart) {
    key = {true, {{window::kLeftValue, window::StoredValue::ofText("left side")}}};
    auto logic = start();
    EXPECT_EQ(desktop.errors, std::vector<std::string>{"Invalid data type for 'Main Form Left'"});
    EXPECT_EQ(view.status, "");
    EXPECT_EQ(view.UpdateCaption, "");
}

TEST_F(MainFormLogicTest, ChoicesSetNamesCaptionsDirectoryAndStatus) {
    writeFile(work / "fix.zip", buildZip({}));
    writeFile(work / "mymod.gob", buildGob({}));
    auto logic = start();
    const std::string startDirectory = view.LastDirectory;

    // Cancelling the first dialog changes nothing.
    logic->SelectUpdateButtonClick();
    EXPECT_EQ(desktop.dialogTitles.back(), "Select Update File");
    EXPECT_EQ(
        desktop.dialogFilters.back(),
        "ZIP Files (*.zip)|*.zip|"
        "Other Update Archives (*.7z;*.rar;*.tar;*.tgz;*.tar.gz;*.tbz;*.tbz2;*.tar.bz2;*.txz;*.tar.xz;*.tzst;"
        "*.tar.zst)|*.7z;*.rar;*.tar;*.tgz;*.tar.gz;*.tbz;*.tbz2;*.tar.bz2;*.txz;*.tar.xz;*.tzst;*.tar.zst|"
        "All Files (*.*)|*.*");
    EXPECT_EQ(desktop.dialogDirectories.back(), startDirectory);
    EXPECT_EQ(view.UpdateCaption, "<none selected>");
    EXPECT_EQ(view.status, "Select an update and a mod file");

    // The mod file alone, then the update.
    desktop.choices = {file("mymod.gob")};
    logic->SelectModButtonClick();
    EXPECT_EQ(desktop.dialogTitles.back(), "Select Mod File");
    EXPECT_EQ(desktop.dialogFilters.back(), "Containers (*.gob, *.goo)|*.gob;*.goo|All Files (*.*)|*.*");
    EXPECT_EQ(view.ModFileName, file("mymod.gob"));
    EXPECT_EQ(view.status, "Select an update file");
    EXPECT_EQ(view.LastDirectory, platform::pathText(work.path()));

    desktop.choices = {file("fix.zip")};
    logic->SelectUpdateButtonClick();
    EXPECT_EQ(desktop.dialogDirectories.back(), platform::pathText(work.path()));  // both dialogs share it
    EXPECT_EQ(view.status, "Ready to update");
    EXPECT_LE(fixedWidth(view.UpdateCaption), 300);
    EXPECT_NE(view.UpdateCaption.find("fix.zip"), std::string::npos);

    // The dialog opens on the chosen file; cancelling re-checks the files.
    std::filesystem::remove(work / "mymod.gob");
    logic->SelectUpdateButtonClick();
    EXPECT_EQ(desktop.dialogFileNames.back(), file("fix.zip"));
    EXPECT_EQ(view.status, "Select a mod file");
    std::filesystem::remove(work / "fix.zip");
    logic->SelectModButtonClick();  // cancelled, and the update is gone too: no change
    EXPECT_EQ(view.status, "Select a mod file");
}

// A window moved to a monitor of another scale gets another font: the chosen path is shortened
// anew to fit its label, and a caption with no file stays as it is.
TEST_F(MainFormLogicTest, AnotherFontShortensTheChosenPathAnew) {
    const std::string folder(30, 'o');
    std::filesystem::create_directories(work / folder);
    writeFile(work / folder / "mymod.gob", buildGob({}));
    auto logic = start();
    desktop.choices = {platform::pathText(work / folder / "mymod.gob")};
    logic->SelectModButtonClick();
    const std::string before = view.ModCaption;

    view.fontScale = 2;
    logic->FontChanged();
    EXPECT_LT(view.ModCaption.size(), before.size());
    EXPECT_LE(fixedWidth(view.ModCaption) * 2, 300);
    EXPECT_NE(view.ModCaption.find("mymod.gob"), std::string::npos);
    EXPECT_EQ(view.UpdateCaption, "<none selected>");
}

TEST_F(MainFormLogicTest, UpdateRunsOnceAtATimeAndShowsItsBusyState) {
    const std::string original = buildGob({.items = {{"MAT\\Wall.mat", "old"}, {"keep.txt", "kept"}}});
    writeFile(work / "mymod.gob", original);
    writeFile(work / "fix.zip", buildZip({{"mat/wall.MAT", "new wall", kUnix, true}}));
    auto logic = start();

    // Nothing chosen yet: the warning names the caption.
    logic->UpdateButtonClick();
    EXPECT_EQ(desktop.warnings, std::vector<std::string>{"File does not exist\n<none selected>"});

    desktop.choices = {file("fix.zip"), file("mymod.gob")};
    logic->SelectUpdateButtonClick();
    logic->SelectModButtonClick();
    view.updatingSeen.clear();
    int nestedClicks = 0;
    view.onProcessMessages = [&] {
        EXPECT_TRUE(logic->running());
        EXPECT_EQ(view.status, "Updating....please wait");
        ++nestedClicks;
        logic->UpdateButtonClick();  // ignored while one runs
    };
    logic->UpdateButtonClick();
    EXPECT_GT(nestedClicks, 0);
    EXPECT_FALSE(logic->running());
    EXPECT_EQ(view.status, "Update completed");
    EXPECT_EQ(view.updatingSeen, (std::vector<bool>{true, false}));
    EXPECT_EQ(readFile(work / "mymod.~go"), original);  // one run only
    EXPECT_EQ(readFile(work / "mymod.gob"),
              buildGob({.items = {{"mat\\wall.mat", "new wall"}, {"keep.txt", "kept"}}}));

    // A damaged update: the zip component says so once, the lamps stay red, the container is kept.
    view.onProcessMessages = nullptr;
    writeFile(work / "fix.zip", "this is no zip archive");
    const std::string updated = readFile(work / "mymod.gob");
    view.backup = false;
    logic->UpdateButtonClick();
    EXPECT_EQ(desktop.warnings.size(), 2u);
    EXPECT_TRUE(desktop.errors.empty());
    EXPECT_TRUE(view.Updating);
    EXPECT_EQ(readFile(work / "mymod.gob"), updated);
}

// A container chosen as the update and an archive as the mod file: the window asks whether the two
// were swapped; Yes swaps them before the run, No runs as they are (and the archive is refused).
TEST_F(MainFormLogicTest, SwappedFilesAreAskedAboutBeforeTheRun) {
    const std::string original = buildGob({.items = {{"keep.txt", "kept"}}});
    const std::string updated = buildGob({.items = {{"new.txt", "new"}, {"keep.txt", "kept"}}});
    const struct {
        const char* name;
        bool answer;
        bool preview;
        std::string status;
        std::string container;
    } rows[] = {
        {"yes", true, false, "Update completed", updated},
        {"no", false, false, "Updating....please wait", original},
        {"yes before a preview", true, true, "Ready to update", original},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(work / "mymod.gob", original);
        writeFile(work / "fix.zip", buildZip({{"new.txt", "new"}}));
        desktop = FakeDesktop();
        auto logic = start();
        desktop.choices = {file("mymod.gob"), file("fix.zip")};
        logic->SelectUpdateButtonClick();
        logic->SelectModButtonClick();
        view.backup = false;
        desktop.answers = {row.answer};
        if (row.preview)
            logic->MenuCommandClick(window::MenuCommand::PreviewUpdate);
        else
            logic->UpdateButtonClick();
        EXPECT_EQ(
            desktop.questions,
            std::vector<std::string>{"The update file mymod.gob starts like a JK/MOTS container and the mod "
                                     "file fix.zip like a ZIP archive. Were the update file and the mod "
                                     "file swapped? Yes swaps them and goes on; No goes on as they are."});
        const std::string update = row.answer ? "fix.zip" : "mymod.gob",
                          mod = row.answer ? "mymod.gob" : "fix.zip";
        EXPECT_EQ(view.UpdateFileName, file(update));
        EXPECT_EQ(view.ModFileName, file(mod));
        EXPECT_NE(view.UpdateCaption.find(update), std::string::npos);
        EXPECT_NE(view.ModCaption.find(mod), std::string::npos);
        EXPECT_EQ(view.status, row.status);
        EXPECT_EQ(desktop.previews.size(), row.preview ? 1u : 0u);
        EXPECT_EQ(readFile(work / "mymod.gob"), row.container);
    }
}

TEST_F(MainFormLogicTest, HelpOpensTheHelpFileOrSaysWhyNot) {
    struct Case {
        const char* label;
        bool fileThere;
        bool viewer;  // a program opens text files
        bool opened;  // the shell was asked to open the help file
        std::string message;
    };
    const std::string path = file("Tessel Help.txt");
    const Case cases[] = {
        {"opened by the viewer", true, true, true, ""},
        {"no file", false, true, false, "Cannot find help file\n" + path},
        {"no viewer", true, false, true,
         "No program is set up to open text files, so Tessel cannot show its help. Open the help file with a "
         "text editor:\n" +
             path},
    };
    system.programDirectory = work.path();
    auto logic = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(work / "Tessel Help.txt");
        if (c.fileThere)
            writeFile(work / "Tessel Help.txt", "help");
        desktop.viewerForFiles = c.viewer;
        desktop.openedFiles.clear();
        desktop.messages.clear();
        logic->HelpButtonClick();
        EXPECT_EQ(desktop.openedFiles,
                  c.opened ? std::vector<std::string>{path} : std::vector<std::string>{});
        EXPECT_EQ(desktop.messages, c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
        EXPECT_TRUE(desktop.errors.empty());
    }
}

// The about box's notices link opens the notices beside the program as Help opens the help file.
TEST_F(MainFormLogicTest, NoticesLinkOpensTheNoticesOrSaysWhyNot) {
    const std::string path = file("THIRD-PARTY-NOTICES.txt");
    const struct {
        const char* label;
        bool fileThere, viewer, opened;
        std::string message;
    } cases[] = {
        {"opened by the viewer", true, true, true, ""},
        {"no file", false, true, false, "Cannot find the licence notices\n" + path},
        {"no viewer", true, false, true,
         "No program is set up to open text files. Open the licence notices with a text editor:\n" + path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(work / "THIRD-PARTY-NOTICES.txt");
        if (c.fileThere)
            writeFile(work / "THIRD-PARTY-NOTICES.txt", "notices");
        desktop.viewerForFiles = c.viewer;
        desktop.openedFiles.clear();
        desktop.messages.clear();
        window::openAboutLink(desktop, window::AboutItem::ZipComponentLink, work.path());
        EXPECT_EQ(desktop.openedFiles,
                  c.opened ? std::vector<std::string>{path} : std::vector<std::string>{});
        EXPECT_EQ(desktop.messages, c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
        EXPECT_TRUE(desktop.openedLinks.empty());
    }
}

TEST_F(MainFormLogicTest, AboutShowsTheAboutBox) {
    auto logic = start();
    logic->AboutButtonClick();
    EXPECT_EQ(desktop.aboutShown, 1);
}

}  // namespace

// What the main window does, whatever draws it: the start-up check, placing the window, the file
// choices and status texts, the update run and its busy state, help and about. A toolkit's window
// owns one, forwards its events to it and shows what it says through WindowView and Desktop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FileSelection.h"
#include "PasswordPrompt.h"
#include "Settings.h"
#include "StartupCheck.h"
#include "WindowView.h"
#include "archive/ZipMaster.h"
#include "platform/UpdateHost.h"
#include "update/UpdateMerge.h"
#include "window/ContextMenu.h"
#include "window/Desktop.h"

namespace tessel::window {

class MainFormLogic {
public:
    // What the logic needs from the platform; tests put their own in place.
    struct Environment {
        SystemQueries system;
        // Opens the settings key; one store for each handler that uses it.
        std::function<std::unique_ptr<SettingsStore>()> settings;
    };

    MainFormLogic(WindowView& view, Desktop& desktop, Environment environment);
    MainFormLogic(const MainFormLogic&) = delete;
    MainFormLogic& operator=(const MainFormLogic&) = delete;

    // The window is being created: checks for the unzip library, places the window, shows the
    // start-up texts.
    void FormCreate();
    // The window is closing: stores its place and the last directory, unless the start-up check
    // ended the program.
    void FormClose();

    // The two Select buttons.
    void SelectFile(FileKind kind);
    void SelectUpdateButtonClick() { SelectFile(FileKind::Update); }
    void SelectModButtonClick() { SelectFile(FileKind::Mod); }
    // Runs the update to its end; a click while one runs does nothing.
    void UpdateButtonClick();
    void HelpButtonClick();
    void AboutButtonClick();

    // Files dropped on the window or named on the command line (full paths, UTF-8), after
    // FormCreate. A folder or an update archive (see sortExternalFiles) is taken as the update and
    // each ".gob"/".goo" as the mod file, exactly as if chosen in its dialog; the rest, and both
    // files of a kind given twice, are named in one warning. While an update runs nothing is taken and
    // nothing is shown.
    void OpenFiles(const std::vector<std::string>& paths);
    // What the context menu shows right now (see contextMenuItems).
    std::vector<MenuItem> ContextMenuItems() const;
    // An item of the context menu was chosen; a command that is not enabled right now does nothing.
    void MenuCommandClick(MenuCommand command);
    // The window's font changed (it moved to a monitor of another scale): the file captions are
    // measured, and a chosen file's path shortened, anew.
    void FontChanged();

    // The start-up check failed: the program ends without saving settings.
    bool terminationRequested() const { return terminating_; }
    // An update is running in this window right now.
    bool running() const { return running_; }

private:
    class Host : public UpdateHost {
    public:
        Host(WindowView& view, Desktop& desktop) : view_(view), desktop_(desktop) {}
        void warning(const std::string& text) override { desktop_.warning(text); }
        void setStatus(const std::string& text) override { view_.setStatus(text); }
        void setUpdating(bool updating) override { view_.setUpdating(updating); }
        void processMessages() override { view_.processMessages(); }
        void progress(std::int64_t written, std::int64_t total) override {
            view_.setProgress(written, total);
        }
        void componentMessage(const std::string& text) override { desktop_.warning(text); }
        std::optional<platform::Password> askPassword(const platform::PasswordQuestion& question) override {
            std::optional<std::string> typed = desktop_.askPassword(passwordPrompt(question));
            if (!typed)
                return std::nullopt;
            return platform::Password::typed(std::move(*typed));
        }

    private:
        WindowView& view_;
        Desktop& desktop_;
    };

    bool handle(const std::function<void()>& handler);
    // Takes a file as the dialog's choice does (nothing: cancelled) and sets the status it earns.
    void takeFile(FileKind kind, const std::optional<std::string>& chosen);
    // The caption of a chosen file: its path shortened to the label's width.
    std::string shortCaption(FileKind kind, const std::string& fileName) const;
    // When the chosen update looks like a mod container or the mod file like a ZIP archive, asks
    // whether the two were swapped and, on Yes, swaps them. The run goes on either way.
    void offerSwap();
    // The files and choices of the window, as an update run or a preview takes them.
    UpdateRequest request() const;

    WindowView& view_;
    Desktop& desktop_;
    Environment environment_;
    Host host_;
    TZipMaster ZIP;
    bool terminating_ = false;
    bool running_ = false;
};

}  // namespace tessel::window

// The update's progress on the window's taskbar button (ITaskbarList3, Windows 7 on): a normal bar
// while it runs, the error state when it failed, nothing otherwise. Without a taskbar (the shell
// not running, or not yet told that the button exists) it does nothing.
#pragma once

#include <windows.h>

#include <shobjidl.h>

#include <cstdint>

namespace tessel::win32 {

class TaskbarProgress {
public:
    TaskbarProgress() = default;
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // The message the shell sends a window once its taskbar button exists, and again after the
    // taskbar was made anew (Explorer restarted).
    static UINT buttonCreatedMessage();
    // Lets window receive that message even when this program runs with more rights than the shell.
    static void allowButtonCreatedMessage(HWND window);
    // The button of window exists now: the state shown so far goes to it.
    void attach(HWND window);

    // An update starts: the bar at nothing.
    void start();
    // written of total bytes are done; the bar is redrawn at most every 50 ms, and at the end.
    void show(std::int64_t written, std::int64_t total);
    // The update did not complete: the error state (a full bar when it failed before writing),
    // kept until clear() or the next start().
    void fail();
    // No bar.
    void clear();

    bool running() const { return state_ == TBPF_NORMAL; }
    bool failed() const { return state_ == TBPF_ERROR; }

private:
    void showState();
    void showValue();

    HWND window_ = nullptr;
    ITaskbarList3* taskbar_ = nullptr;
    TBPFLAG state_ = TBPF_NOPROGRESS;
    std::uint64_t done_ = 0, total_ = 0;
    int shownThousandths_ = -1;
    ULONGLONG shownAt_ = 0;
};

}  // namespace tessel::win32

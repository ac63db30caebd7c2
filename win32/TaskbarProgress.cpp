#include "TaskbarProgress.h"

namespace tessel::win32 {

namespace {
constexpr ULONGLONG kRedrawEvery = 50;  // milliseconds
}

TaskbarProgress::~TaskbarProgress() {
    if (taskbar_)
        taskbar_->Release();
}

UINT TaskbarProgress::buttonCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

void TaskbarProgress::allowButtonCreatedMessage(HWND window) {
    ChangeWindowMessageFilterEx(window, buttonCreatedMessage(), MSGFLT_ALLOW, nullptr);
}

void TaskbarProgress::attach(HWND window) {
    window_ = window;
    if (!taskbar_) {
        void* object = nullptr;
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                    &object)))
            return;
        taskbar_ = static_cast<ITaskbarList3*>(object);
        if (FAILED(taskbar_->HrInit())) {
            taskbar_->Release();
            taskbar_ = nullptr;
            return;
        }
    }
    showState();
    if (state_ != TBPF_NOPROGRESS)
        showValue();
}

void TaskbarProgress::start() {
    state_ = TBPF_NORMAL;  // at nothing, until the first progress tells the total
    done_ = total_ = 0;
    shownThousandths_ = -1;
    showState();
}

void TaskbarProgress::show(std::int64_t written, std::int64_t total) {
    if (state_ != TBPF_NORMAL || written < 0 || total <= 0)
        return;
    done_ = std::uint64_t(written < total ? written : total);
    total_ = std::uint64_t(total);
    const int thousandths = int(done_ * 1000 / total_);
    const ULONGLONG now = GetTickCount64();
    if (thousandths == shownThousandths_ || (done_ < total_ && now - shownAt_ < kRedrawEvery))
        return;
    shownAt_ = now;
    showValue();
}

void TaskbarProgress::fail() {
    if (done_ == 0)
        done_ = total_ = 1;  // failed before writing anything: a full red bar, not an empty one
    state_ = TBPF_ERROR;
    showState();
    showValue();
}

void TaskbarProgress::clear() {
    state_ = TBPF_NOPROGRESS;
    showState();
}

void TaskbarProgress::showState() {
    if (taskbar_)
        taskbar_->SetProgressState(window_, state_);
}

void TaskbarProgress::showValue() {
    shownThousandths_ = total_ > 0 ? int(done_ * 1000 / total_) : 0;
    if (taskbar_)
        taskbar_->SetProgressValue(window_, done_, total_ > 0 ? total_ : 1);
}

}  // namespace tessel::win32

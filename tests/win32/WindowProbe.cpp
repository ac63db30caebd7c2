// Reads the Tessel windows on the screen for the window tests under Wine, and asks the main window
// to close. Prints one line per window and per control, coordinates in pixels:
//   window <class>|<title>|<left> <top> <width> <height>|client <width> <height>
//   control <id>|<class>|<text>|<left> <top> <width> <height> (client coordinates)|centre <x> <y> (screen)
// with "|hidden" after a control that is not visible. Popup menus show as windows of class #32768.
// "list" prints the report-view lists of the dialogs instead, read from the program's memory:
//   list <id>|<rows> rows
//   column <index>|<header>|<left or right>|<width>
//   row <index>|<cell>|<cell>...
// Usage: probe dump | probe list | probe close
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

std::string textOf(HWND window) {
    wchar_t buffer[1024] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, LPARAM(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
    std::string text = utf8(buffer);
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = '~';  // one line per control
    }
    return text;
}

std::string classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return utf8(name);
}

BOOL CALLBACK printChild(HWND child, LPARAM top) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    MapWindowPoints(nullptr, HWND(top), reinterpret_cast<POINT*>(&r), 2);
    std::printf("control %d|%s|%s|%ld %ld %ld %ld|centre %ld %ld%s\n", GetDlgCtrlID(child),
                classOf(child).c_str(), textOf(child).c_str(), r.left, r.top, r.right - r.left,
                r.bottom - r.top, centre.x, centre.y, IsWindowVisible(child) ? "" : "|hidden");
    return TRUE;
}

// Memory in the process that owns a window, for messages whose answers are written through a
// pointer (a list view in another process writes into its own address space).
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size) : size_(size) {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
        if (process_)
            memory_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (memory_)
            VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
        if (process_)
            CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool valid() const { return memory_ != nullptr; }
    char* address(std::size_t offset = 0) const { return static_cast<char*>(memory_) + offset; }
    bool write(const void* data, std::size_t size) const {
        return size <= size_ && WriteProcessMemory(process_, memory_, data, size, nullptr);
    }
    bool read(std::size_t offset, void* data, std::size_t size) const {
        return offset + size <= size_ && ReadProcessMemory(process_, address(offset), data, size, nullptr);
    }

private:
    std::size_t size_;
    HANDLE process_ = nullptr;
    void* memory_ = nullptr;
};

constexpr int kTextLength = 1024;
constexpr std::size_t kTextOffset = 256;  // past the item or column structure

std::string remoteText(const RemoteBuffer& buffer) {
    wchar_t text[kTextLength] = {};
    if (!buffer.read(kTextOffset, text, sizeof text - sizeof(wchar_t)))
        return "?";
    return utf8(text);
}

void printList(HWND list) {
    RemoteBuffer buffer(list, kTextOffset + kTextLength * sizeof(wchar_t));
    if (!buffer.valid()) {
        std::printf("list %d|unreadable\n", GetDlgCtrlID(list));
        return;
    }
    const int rows = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    HWND header = HWND(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header ? int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    std::printf("list %d|%d rows\n", GetDlgCtrlID(list), rows);
    for (int c = 0; c < columns; ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        column.pszText = reinterpret_cast<wchar_t*>(buffer.address(kTextOffset));
        column.cchTextMax = kTextLength;
        LVCOLUMNW answer{};
        if (!buffer.write(&column, sizeof column) ||
            !SendMessageW(list, LVM_GETCOLUMNW, c, LPARAM(buffer.address())) ||
            !buffer.read(0, &answer, sizeof answer))
            continue;
        std::printf("column %d|%s|%s|%d\n", c, remoteText(buffer).c_str(),
                    (answer.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? "right" : "left", answer.cx);
    }
    for (int r = 0; r < rows; ++r) {
        std::string line = "row " + std::to_string(r);
        for (int c = 0; c < columns; ++c) {
            LVITEMW item{};
            item.iSubItem = c;
            item.pszText = reinterpret_cast<wchar_t*>(buffer.address(kTextOffset));
            item.cchTextMax = kTextLength;
            const bool ok = buffer.write(&item, sizeof item) &&
                            SendMessageW(list, LVM_GETITEMTEXTW, r, LPARAM(buffer.address())) >= 0;
            line += "|" + (ok ? remoteText(buffer) : std::string("?"));
        }
        std::printf("%s\n", line.c_str());
    }
}

BOOL CALLBACK printListChild(HWND child, LPARAM) {
    if (classOf(child) == "SysListView32")
        printList(child);
    return TRUE;
}

BOOL CALLBACK printLists(HWND window, LPARAM) {
    if (IsWindowVisible(window) && classOf(window) == "#32770")
        EnumChildWindows(window, printListChild, 0);
    return TRUE;
}

BOOL CALLBACK printWindow(HWND window, LPARAM) {
    const std::string name = classOf(window);
    if (!IsWindowVisible(window) || (name != "TesselMainForm" && name != "#32770" && name != "#32768"))
        return TRUE;
    RECT r{}, client{};
    GetWindowRect(window, &r);
    GetClientRect(window, &client);
    std::printf("window %s|%s|%ld %ld %ld %ld|client %ld %ld\n", name.c_str(), textOf(window).c_str(), r.left,
                r.top, r.right - r.left, r.bottom - r.top, client.right, client.bottom);
    EnumChildWindows(window, printChild, LPARAM(window));
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"dump";
    if (command == L"close") {
        HWND main = FindWindowW(L"TesselMainForm", nullptr);
        return main && PostMessageW(main, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (command == L"list") {
        EnumWindows(printLists, 0);
        return 0;
    }
    EnumWindows(printWindow, 0);
    return 0;
}

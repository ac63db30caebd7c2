#include "DroppedFiles.h"

#include "Text.h"

namespace tessel::win32 {

std::vector<std::string> droppedFiles(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(std::size_t(length) + 1, L'\0');
        if (length == 0 || DragQueryFileW(drop, i, path.data(), length + 1) != length)
            continue;
        path.resize(length);
        paths.push_back(utf8(path));
    }
    DragFinish(drop);
    return paths;
}

}  // namespace tessel::win32

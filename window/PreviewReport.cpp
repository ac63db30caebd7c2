#include "PreviewReport.h"

#include <algorithm>

#include "Texts.h"
#include "platform/CodePage.h"

namespace tessel::window {

namespace {

const char* actionText(PlanAction action) {
    switch (action) {
        case PlanAction::Replace:
            return "replaced";
        case PlanAction::Add:
            return "added";
        case PlanAction::Keep:
            break;
    }
    return "kept";
}

std::string lastPart(const std::string& fileName) {
    return platform::pathText(platform::pathFromText(fileName).filename());
}

}  // namespace

std::string groupedNumber(std::int64_t value) {
    const std::string digits =
        std::to_string(value < 0 ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
    std::string text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string leftOutWarning(const std::vector<LeftOutEntry>& leftOut) {
    constexpr std::size_t kNamed = 5;  // the rest are counted
    if (leftOut.empty())
        return {};
    const std::size_t named = std::min(leftOut.size(), kNamed);
    std::string text = kLeftOutOfUpdate;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0)
            text += i + 1 == named && named == leftOut.size() ? " and " : ", ";
        text += "the " + leftOut[i].kind + " \"" + leftOut[i].name + "\"";
    }
    if (named < leftOut.size())
        text += " and " + groupedNumber(static_cast<std::int64_t>(leftOut.size() - named)) + " more";
    return text + ".";
}

PreviewReport buildPreviewReport(const UpdatePreview& preview, const std::string& updateFileName,
                                 const std::string& modFileName, const std::vector<LeftOutEntry>& leftOut) {
    PreviewReport report;
    report.title = "Preview update - " + lastPart(updateFileName) + " into " + lastPart(modFileName);
    report.summary = groupedNumber(preview.replaced) + " replaced, " + groupedNumber(preview.added) +
                     " added, " + groupedNumber(preview.kept) + " kept";
    report.warnings = preview.warnings;
    if (!leftOut.empty())
        report.warnings.push_back(leftOutWarning(leftOut));
    report.columns = {"Name", "Action", "Size"};
    report.rows.reserve(preview.entries.size());
    for (const PreviewEntry& entry : preview.entries)
        report.rows.push_back({entry.name.text(), actionText(entry.action), groupedNumber(entry.length)});
    return report;
}

}  // namespace tessel::window

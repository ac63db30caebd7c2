#include "WriteArguments.h"

#include <iostream>

#include "CliSupport.h"
#include "platform/SystemDirs.h"
#include "platform/Terminal.h"

namespace tessel::cli {

WriteArguments writeArguments(const std::vector<std::string>& args, std::size_t count) {
    WriteArguments parsed;
    bool hasOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size() && !hasOutput) {
            parsed.output = platform::pathFromText(args[++i]);
            hasOutput = true;
        } else if (args[i] == "--force") {
            parsed.force = true;
        } else if (args[i].starts_with("-")) {
            throw UsageError{};
        } else {
            parsed.inputs.push_back(args[i]);
        }
    }
    if (!hasOutput || parsed.inputs.size() != count)
        throw UsageError{};
    return parsed;
}

TerminalProgress::TerminalProgress(CliHost& host, std::string label) : host_(host) {
    if (platform::stdoutIsTerminal())
        host_.showProgressOn(&line_.emplace(std::cout, std::move(label)));
}

TerminalProgress::~TerminalProgress() {
    host_.showProgressOn(nullptr);
}

}  // namespace tessel::cli

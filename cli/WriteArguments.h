// What the verbs that write one new file share: their arguments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessel::cli {

struct WriteArguments {
    std::vector<std::string> inputs;
    std::filesystem::path output;  // -o FILE, which the verbs need
    bool force = false;            // --force: replace a file already at output
};

// What a verb's usage errors name: the verb, its inputs and its output.
struct WriteUsage {
    std::string verb;    // "pack"
    std::size_t count;   // how many inputs it takes
    std::string inputs;  // "a DIR"
    std::string output;  // "a CONTAINER", the value of -o
};

// Takes "-o FILE", "--force" and usage.count other arguments; throws UsageError naming what is
// wrong for anything else.
WriteArguments writeArguments(const std::vector<std::string>& args, const WriteUsage& usage);

}  // namespace tessel::cli

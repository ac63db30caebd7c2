// The verbs of tessel-cli. Each takes the arguments after its own name and returns the exit code;
// wrong arguments throw UsageError, failures throw Error.
#pragma once

#include <string>
#include <vector>

namespace tessel::cli {

using Arguments = std::vector<std::string>;

int applyVerb(const Arguments& args);
int planVerb(const Arguments& args);
int listVerb(const Arguments& args);
int restoreVerb(const Arguments& args);
int extractVerb(const Arguments& args);
int checkVerb(const Arguments& args);
int makeUpdateVerb(const Arguments& args);
int packVerb(const Arguments& args);

}  // namespace tessel::cli

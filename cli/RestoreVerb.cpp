#include <iostream>

#include "CliSupport.h"
#include "Verbs.h"
#include "platform/SystemDirs.h"
#include "update/BackupRestore.h"

namespace tessel::cli {

int restoreVerb(const Arguments& args) {
    if (args.size() != 1 || args[0].starts_with("--"))
        throw UsageError{};
    restoreBackup(platform::pathFromText(args[0]));
    std::cout << kStatusRestored << "\n";
    return 0;
}

}  // namespace tessel::cli

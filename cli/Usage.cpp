#include "Usage.h"

namespace tessel::cli {

namespace {

struct VerbUsage {
    const char* name;
    const char* usage;        // after "tessel-cli "
    const char* description;  // as the help text shows it, the verb's name leading
};

const VerbUsage kVerbs[] = {
    {"apply", "apply [--no-backup] [--password-file FILE] UPDATE... CONTAINER",
     "  apply    puts every file of UPDATE into the mod container CONTAINER, keeping the\n"
     "           old container as a backup (.~go) unless --no-backup is given; UPDATE is a\n"
     "           ZIP, 7z, RAR or tar archive (plain, or compressed with gzip, bzip2, xz or\n"
     "           zstd), told by its content, or a folder with the files to put in;\n"
     "           several updates go in one pass, in the order given, later ones winning;\n"
     "           warns first, as plan does, about updates that look wrong\n"},
    {"plan", "plan [--password-file FILE] UPDATE... CONTAINER",
     "  plan     shows what apply would write, one line per entry: ACTION, LENGTH, NAME\n"
     "           (ACTION is replace, add or keep), and warns about updates that look wrong;\n"
     "           writes nothing; takes --password-file as apply does\n"},
    {"list", "list CONTAINER",
     "  list     shows the container's directory, one line per entry: OFFSET, LENGTH, NAME\n"},
    {"restore", "restore CONTAINER",
     "  restore  puts the container's backup back in its place: NAME.~go for NAME.gob,\n"
     "           NAME.gob.~go while a NAME.goo is beside it (and the other way round)\n"},
    {"extract", "extract CONTAINER [NAME...] [-o DIR] [--force]",
     "  extract  writes the named entries (all without names) as files under DIR (default: .);\n"
     "           replaces existing files only with --force\n"},
    {"check", "check CONTAINER",
     "  check    reports what the games' readers would trip on, and every entry that extract\n"
     "           would refuse and why; exits 1 when it finds anything\n"},
    {"make-update", "make-update OLD NEW -o UPDATE [--force]",
     "  make-update  writes the ZIP archive UPDATE with every entry of the container\n"
     "               NEW that the container OLD lacks or holds with other data (letter\n"
     "               case of names ignored), so that apply UPDATE OLD gives NEW's entries;\n"
     "               shows them as plan does; warns of entries of OLD that NEW lacks, which\n"
     "               no update can remove; writes nothing and exits 1 when nothing has\n"
     "               changed; replaces an existing UPDATE only with --force\n"},
    {"pack", "pack DIR -o CONTAINER [--force]",
     "  pack     writes every file under DIR into the new container CONTAINER, named by\n"
     "           its path under DIR with \\ between folders, sorted; names are lower-cased\n"
     "           (A-Z) as in the games' own containers and as apply writes them, so that\n"
     "           check finds nothing; refuses names longer than 127 characters or that\n"
     "           differ only in letter case; replaces an existing CONTAINER only with --force\n"},
};

const char* const kExamples =
    "Examples:\n"
    "  tessel-cli apply fix.zip mymod.gob\n"
    "                    puts the files of fix.zip into mymod.gob; the old container\n"
    "                    stays as mymod.~go\n"
    "  tessel-cli apply fix1.zip fix2.zip mymod.gob\n"
    "                    applies both updates in one pass, fix2.zip winning where both\n"
    "                    have a file\n"
    "  tessel-cli apply fixes mymod.gob\n"
    "                    puts the files under the folder fixes into mymod.gob, named\n"
    "                    by their paths under it\n"
    "  tessel-cli plan fix.7z mymod.gob\n"
    "                    shows what the update would do, changing nothing\n"
    "  tessel-cli restore mymod.gob\n"
    "                    puts mymod.~go back in the place of mymod.gob\n"
    "  tessel-cli extract mymod.gob mat/foo.mat -o unpacked\n"
    "                    writes the entry mat\\foo.mat to unpacked/mat/foo.mat\n";

}  // namespace

std::string usageText() {
    std::string text;
    for (const VerbUsage& verb : kVerbs)
        text += std::string(text.empty() ? "Usage: " : "  or:  ") + "tessel-cli " + verb.usage + "\n";
    text += "  or:  tessel-cli VERB --help | help VERB\n";
    text += "  or:  tessel-cli --help | --version\n\n";
    for (const VerbUsage& verb : kVerbs)
        text += verb.description;
    return text + "\n" + kExamples;
}

std::optional<std::string> verbUsageText(const std::string& name) {
    for (const VerbUsage& verb : kVerbs) {
        if (name == verb.name)
            return std::string("Usage: tessel-cli ") + verb.usage + "\n\n" + verb.description;
    }
    return std::nullopt;
}

}  // namespace tessel::cli

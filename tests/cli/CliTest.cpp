// Golden tests of the built tessel-cli.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <zip.h>

#include <cstdlib>

#include "support/GobBuilder.h"
#include "support/TestFiles.h"
#include "support/ZipBuilder.h"

namespace fs = std::filesystem;
using namespace tessel::test;

namespace {

struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

CliRun cli(const TempDir& dir, const std::string& arguments) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string command = std::string("'") + TESSEL_CLI + "' " + arguments + " >'" + out.string() +
                                "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    CliRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

class Cli : public testing::Test {
protected:
    void SetUp() override {
        writeFile(mod(), buildGob({.items = {{"MAT\\Foo.mat", "old"}, {"cog\\keep.cog", "kept"}}}));
        writeFile(update(), buildZip({{"mat/foo.MAT", "new data", kDos, true}, {"New.txt", "n"}}));
    }
    fs::path mod() const { return dir / "mymod.gob"; }
    fs::path update() const { return dir / "fix.zip"; }
    std::string files() const { return "'" + update().string() + "' '" + mod().string() + "'"; }
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
};

TEST_F(Cli, ApplyReportsCompletionAndKeepsABackup) {
    const std::string original = readFile(mod());
    CliRun r = cli(dir, "apply " + files());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Update completed\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        readFile(mod()),
        buildGob({.items = {{"mat\\foo.mat", "new data"}, {"new.txt", "n"}, {"cog\\keep.cog", "kept"}}}));
    EXPECT_EQ(readFile(dir / "mymod.~go"), original);
    EXPECT_EQ(leftovers(), (std::vector<std::string>{"fix.zip", "mymod.gob", "mymod.~go"}));
}

TEST_F(Cli, ApplyWithoutBackup) {
    CliRun r = cli(dir, "apply --no-backup " + files());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(leftovers(), (std::vector<std::string>{"fix.zip", "mymod.gob"}));
}

TEST_F(Cli, PlanAndListShowEntriesAndWriteNothing) {
    const std::string original = readFile(mod());
    CliRun plan = cli(dir, "plan " + files());
    EXPECT_EQ(plan.exitCode, 0) << plan.err;
    EXPECT_EQ(plan.out, "replace\t8\tmat\\foo.mat\nadd\t1\tnew.txt\nkeep\t4\tcog\\keep.cog\n");
    EXPECT_EQ(readFile(mod()), original);

    CliRun list = cli(dir, "list '" + mod().string() + "'");
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "288\t3\tMAT\\Foo.mat\n291\t4\tcog\\keep.cog\n");
    EXPECT_EQ(leftovers(), (std::vector<std::string>{"fix.zip", "mymod.gob"}));
}

// A folder is an update: its files, named by their paths under it, go in as the same files in a
// ZIP archive do, and plan shows the same lines. A folder is no container, though.
TEST_F(Cli, AFolderIsTheUpdateItsFilesInAZipWouldBe) {
    const fs::path folder = dir / "fixes";
    fs::create_directories(folder / "mat");
    writeFile(folder / "mat" / "foo.MAT", "new data");
    writeFile(folder / "New.txt", "n");
    const std::string original = readFile(mod());
    fs::create_directories(dir / "viazip");
    const fs::path viaZip = dir / "viazip" / "mymod.gob";  // the same name, for the same warnings
    writeFile(viaZip, original);
    const std::string both = "'" + folder.string() + "' '" + mod().string() + "'";

    CliRun plan = cli(dir, "plan " + both);
    EXPECT_EQ(plan.exitCode, 0) << plan.err;
    const CliRun zipPlan = cli(dir, "plan '" + update().string() + "' '" + viaZip.string() + "'");
    EXPECT_EQ(plan.out, zipPlan.out);
    EXPECT_EQ(plan.err, zipPlan.err);

    CliRun r = cli(dir, "apply " + both);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Update completed\n");
    ASSERT_EQ(cli(dir, "apply '" + update().string() + "' '" + viaZip.string() + "'").exitCode, 0);
    EXPECT_EQ(readFile(mod()), readFile(viaZip));
    EXPECT_EQ(readFile(dir / "mymod.~go"), original);
    EXPECT_EQ(readFile(folder / "mat" / "foo.MAT"), "new data");  // the update is only read

    // The same folder where the container belongs: refused as no container, nothing written into it.
    const std::string updated = readFile(mod());
    r = cli(dir, "apply '" + update().string() + "' '" + folder.string() + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, folder.string() + " is a folder, not a JK/MOTS mod container (.gob, .goo)\n");
    EXPECT_EQ(cli(dir, "list '" + folder.string() + "'").err, r.err);
    std::vector<std::string> inFolder;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        inFolder.push_back(fs::relative(e.path(), folder).generic_string());
    std::sort(inFolder.begin(), inFolder.end());
    EXPECT_EQ(inFolder, (std::vector<std::string>{"New.txt", "mat", "mat/foo.MAT"}));
    EXPECT_EQ(readFile(mod()), updated);
}

// A link in a folder update is not followed: plan names it, apply leaves it out.
TEST_F(Cli, PlanNamesTheLinksLeftOut) {
    const fs::path folder = dir / "fixes";
    fs::create_directories(folder / "mat");
    writeFile(folder / "mat" / "foo.mat", "new data");
    fs::create_symlink("foo.mat", folder / "mat" / "bar.mat");
    const std::string both = "'" + folder.string() + "' '" + mod().string() + "'";
    CliRun plan = cli(dir, "plan " + both);
    EXPECT_EQ(plan.exitCode, 0) << plan.err;
    EXPECT_EQ(plan.out, "replace\t8\tmat\\foo.mat\nkeep\t4\tcog\\keep.cog\n");
    EXPECT_EQ(plan.err,
              "Warning: Left out of the update, as Tessel puts in files only: the link \"mat/bar.mat\".\n");
    CliRun r = cli(dir, "apply " + both);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(mod()),
              buildGob({.items = {{"mat\\foo.mat", "new data"}, {"cog\\keep.cog", "kept"}}}));
}

TEST_F(Cli, MissingFileIsNamedAndNothingIsTouched) {
    const std::string original = readFile(mod());
    const std::string missing = (dir / "none.zip").string();
    CliRun r = cli(dir, "apply '" + missing + "' '" + mod().string() + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "File does not exist\n" + missing + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(mod()), original);
}

TEST_F(Cli, FailurePrintsTheReasonAndLeavesNoTrace) {
    writeFile(update(), buildZip({{"x.txt", "data", kUnix, true, 0, std::nullopt, 0xDEADBEEF}}));
    const std::string original = readFile(mod());
    CliRun r = cli(dir, "apply " + files());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("\"x.txt\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("checksum"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(mod()), original);
    EXPECT_EQ(leftovers(), (std::vector<std::string>{"fix.zip", "mymod.gob"}));
}

TEST_F(Cli, PasswordFromAFile) {
    writeFile(update(), buildEncryptedZip({{"secret.txt", "hidden"}}, "open sesame", ZIP_EM_AES_256));
    writeFile(dir / "pw.txt", "open sesame\n");
    CliRun without = cli(dir, "apply " + files());
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_NE(without.err.find("protected by a password"), std::string::npos) << without.err;

    CliRun with = cli(dir, "apply --password-file '" + (dir / "pw.txt").string() + "' " + files());
    EXPECT_EQ(with.exitCode, 0) << with.err;
    EXPECT_EQ(
        readFile(mod()),
        buildGob({.items = {{"secret.txt", "hidden"}, {"MAT\\Foo.mat", "old"}, {"cog\\keep.cog", "kept"}}}));
}

// A password file holds the archive's bytes: they are used as they are, never converted, so a
// password in a Windows code page is given in that code page.
TEST_F(Cli, PasswordFileBytesAreTakenAsTheyAre) {
    const std::string cp1252 = "p\xE4ssw\xF6rd", utf8 = "p\u00E4ssw\u00F6rd";
    writeFile(update(), buildEncryptedZip({{"secret.txt", "hidden"}}, cp1252, ZIP_EM_AES_256));
    const std::string original = readFile(mod());
    writeFile(dir / "pw.txt", utf8 + "\n");
    CliRun typedForm = cli(dir, "apply --password-file '" + (dir / "pw.txt").string() + "' " + files());
    EXPECT_EQ(typedForm.exitCode, 1);
    EXPECT_NE(typedForm.err.find("The password for the file \"secret.txt\" of the update is wrong"),
              std::string::npos)
        << typedForm.err;
    EXPECT_EQ(readFile(mod()), original);

    writeFile(dir / "pw.txt", cp1252 + "\r\n");
    CliRun bytes = cli(dir, "apply --password-file '" + (dir / "pw.txt").string() + "' " + files());
    EXPECT_EQ(bytes.exitCode, 0) << bytes.err;
    EXPECT_EQ(
        readFile(mod()),
        buildGob({.items = {{"secret.txt", "hidden"}, {"MAT\\Foo.mat", "old"}, {"cog\\keep.cog", "kept"}}}));
}

// A usage error says what was wrong in one line, points to --help and exits with 2.
TEST_F(Cli, UsageErrorsSayWhatWasWrong) {
    const struct {
        const char* arguments;
        const char* problem;
    } rows[] = {
        {"", "no command given"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"apply onlyone.zip", "apply needs an UPDATE and a CONTAINER"},
        {"apply --frobnicate a b", "unknown option '--frobnicate'"},
        {"apply a b --password-file", "option '--password-file' needs a FILE"},
        {"plan a", "plan needs an UPDATE and a CONTAINER"},
        {"plan --no-backup a b", "unknown option '--no-backup'"},
        {"list", "list needs a CONTAINER"},
        {"restore a b", "extra argument 'b' for restore"},
        {"extract", "extract needs a CONTAINER"},
        {"extract a --bogus", "unknown option '--bogus'"},
        {"extract a -o", "option '-o' needs a DIR"},
        {"check a b", "extra argument 'b' for check"},
        {"help frobnicate", "unknown command 'frobnicate'"},
        {"help apply plan", "extra argument 'plan' for help"},
        {"plan a b --password-file", "option '--password-file' needs a FILE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments);
        CliRun r = cli(dir, row.arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, std::string("tessel-cli: ") + row.problem +
                             "\nTry 'tessel-cli --help' for more information.\n");
        EXPECT_EQ(r.out, "");
    }
}

// The manual page is made from these two answers, so both go to standard output and succeed.
TEST_F(Cli, HelpAndVersionAnswerOnStandardOutput) {
    const struct {
        const char* arguments;
        const char* firstLine;
    } cases[] = {
        {"--help", "Usage: tessel-cli apply "},
        {"--version", "tessel-cli (Tessel) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        CliRun r = cli(dir, c.arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out.rfind(c.firstLine, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // help2man makes the manual page's COPYRIGHT section of the lines after the version's.
    EXPECT_NE(cli(dir, "--version").out.find("\nCopyright (c) 2026 The Tessel developers\nLicense: MIT "),
              std::string::npos);
}

// One verb's usage and what it does, asked either way; the whole help holds the same lines.
TEST_F(Cli, AVerbsHelpShowsItsUsageAndDescription) {
    const std::string whole = cli(dir, "--help").out;
    const struct {
        const char* arguments;
        const char* usage;
    } rows[] = {
        {"apply --help",
         "Usage: tessel-cli apply [--no-backup] [--password-file FILE] UPDATE... CONTAINER\n\n"
         "  apply    puts every file"},
        {"help apply",
         "Usage: tessel-cli apply [--no-backup] [--password-file FILE] UPDATE... CONTAINER\n\n"},
        {"plan fix.zip -h", "Usage: tessel-cli plan [--password-file FILE] UPDATE... CONTAINER\n\n  plan "},
        {"help make-update", "Usage: tessel-cli make-update OLD NEW -o UPDATE [--force]\n\n  make-update  "},
        {"check --help", "Usage: tessel-cli check CONTAINER\n\n  check    "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments);
        CliRun r = cli(dir, row.arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind(row.usage, 0), 0u) << r.out;
        const std::size_t description = r.out.find("\n\n") + 2;
        EXPECT_NE(whole.find(r.out.substr(description)), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Examples"), std::string::npos);
    }
}

// plan takes apply's --password-file, so that one line turns into the other.
TEST_F(Cli, PlanTakesThePasswordFileAsApplyDoes) {
    writeFile(dir / "pw.txt", "secret\n");
    const std::string option = "--password-file '" + (dir / "pw.txt").string() + "' ";
    CliRun plan = cli(dir, "plan " + option + files());
    EXPECT_EQ(plan.exitCode, 0) << plan.err;
    EXPECT_EQ(plan.out, cli(dir, "plan " + files()).out);
    EXPECT_EQ(cli(dir, "apply " + option + files()).exitCode, 0);
}

// An update and a container given the wrong way round: apply and plan ask whether they were swapped
// and change nothing.
TEST_F(Cli, SwappedArgumentsAreAskedAbout) {
    writeFile(dir / "notes.txt", "my notes\n");
    const std::string original = readFile(mod());
    const std::string zip = "'" + update().string() + "'", gob = "'" + mod().string() + "'",
                      notes = "'" + (dir / "notes.txt").string() + "'";
    const struct {
        const char* name;
        std::string files;
        std::string finding;
    } rows[] = {
        {"both", gob + " " + zip,
         "The update file mymod.gob starts like a JK/MOTS container and the mod file fix.zip like a ZIP "
         "archive."},
        {"container as the update", gob + " " + notes,
         "The update file mymod.gob starts like a JK/MOTS container, not like an update archive."},
        {"archive as the container", notes + " " + zip,
         "The mod file fix.zip starts like a ZIP archive, not like a JK/MOTS container."},
    };
    for (const auto& row : rows) {
        for (const char* verb : {"apply", "plan"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + verb);
            CliRun r = cli(dir, std::string(verb) + " " + row.files);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, row.finding + " Were the two arguments swapped? tessel-cli " + verb +
                                 " takes the update first and the container last: UPDATE... CONTAINER\n");
        }
    }
    EXPECT_EQ(readFile(mod()), original);
    EXPECT_EQ(leftovers(), (std::vector<std::string>{"fix.zip", "mymod.gob", "notes.txt"}));
}

}  // namespace

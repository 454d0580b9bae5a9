/*
 * Checks the IO module's file dialogs by pointing them at small shell scripts and comparing the
 * answers with what the scripts printed. set_dialog_program picks the script, a dialog call of the
 * module starts it, and its standard output becomes the answer; a program that is absent or fails
 * gives an empty text. The fixture writes the scripts into a folder with shell characters in its
 * name, so a command line put together as text would show up as a wrong answer or a stray file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kiln/io/module/IO.h"
#include "kiln/io/native/Dialog.h"
#include "support/Support.h"

namespace {

using base::Dynamic;
using kiln::native::set_dialog_program;

// A dialog program of the test's own in a folder whose name would break any
// shell command line built from it.
struct DialogTest : ::testing::Test {
    void SetUp() override {
        dir = testsupport::temp_dir() + "/dialog folder; $(touch pwned) & 'it's' | \"x\"";
        std::filesystem::create_directory(dir);
    }
    // The chosen program is state of the whole process; clearing it lets the next test start from
    // the search along PATH.
    void TearDown() override { set_dialog_program(""); }

    std::string script(const std::string& name, const std::string& body) {
        const std::string path = dir + "/" + name;
        testsupport::write_file(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
        return path;
    }

    std::string dir;
    kiln::core::native::io::IO module{nullptr};
};

TEST_F(DialogTest, WithoutADialogProgramEveryDialogIsCancelled) {
    set_dialog_program(dir + "/no such program");
    EXPECT_EQ(module.dialog_open("Open", Dynamic::array({Dynamic::map({{"extension", "png"}})})), "");
    EXPECT_EQ(module.dialog_save(nullptr, nullptr), "");
    EXPECT_EQ(module.dialog_folder(nullptr), "");

    // The script prints a path and then exits with 1, so the printed path must be dropped.
    set_dialog_program(script("fails", "echo /chosen/anyway\nexit 1\n"));
    EXPECT_EQ(module.dialog_open(nullptr, nullptr), "");
    // $$ is the shell's own process id: death by a signal counts as a failure too.
    set_dialog_program(script("killed", "echo /chosen/anyway\nkill -9 $$\n"));
    EXPECT_EQ(module.dialog_folder(nullptr), "");
}

TEST_F(DialogTest, TheDefaultProgramIsAZenityAlongPath) {
    const std::string saved = getenv("PATH") ? getenv("PATH") : "";
    const std::string empty = testsupport::temp_dir();
    const std::string zenity = script("zenity", "echo /picked\n");
    // Four entries: a folder without a zenity, an empty one, a relative one and the script's
    // folder, so the search has to get past the first three.
    setenv("PATH", (empty + "::relative:" + dir).c_str(), 1);
    EXPECT_EQ(kiln::native::dialog_program(), zenity);
    EXPECT_EQ(module.dialog_folder(nullptr), "/picked");
    setenv("PATH", empty.c_str(), 1);
    EXPECT_EQ(kiln::native::dialog_program(), "");
    EXPECT_EQ(module.dialog_folder(nullptr), "");
    setenv("PATH", saved.c_str(), 1);
}

TEST_F(DialogTest, ArgumentsReachTheProgramUnchangedOneEach) {
    // The program answers with its arguments, one a line.
    set_dialog_program(script("echo args", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"));
    const std::string title = "Pick a file; rm -rf ~ & $(touch pwned) `id` 'q' \"dq\" | *  two  spaces";
    struct Case {
        const char* name;
        std::string answer;
        std::string expected;
    };
    // The dialogs run while this array is built. A filter without an extension gets the pattern *,
    // and one without a desc uses its pattern as the label, so an empty map gives "* | *".
    const Case cases[] = {
        {"open, defaults", module.dialog_open(nullptr, nullptr), "--file-selection\n--title=Select file"},
        {"open, filters",
         module.dialog_open(title, Dynamic::array({Dynamic::map({{"extension", "png"}, {"desc", "Images"}}),
                                                   Dynamic::map({{"desc", "Anything"}}), Dynamic::map()})),
         "--file-selection\n--title=" + title +
             "\n--file-filter=Images | *.png\n--file-filter=Anything | *\n"
             "--file-filter=* | *"},
        {"save, defaults", module.dialog_save(nullptr, nullptr),
         "--file-selection\n--save\n--confirm-overwrite\n--title=Save file"},
        {"save, one filter", module.dialog_save("Keep", Dynamic::map({{"extension", "sav"}})),
         "--file-selection\n--save\n--confirm-overwrite\n--title=Keep\n--file-filter=*.sav | *.sav"},
        {"folder", module.dialog_folder(nullptr), "--file-selection\n--directory\n--title=Select folder"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.name;
    // The touch in the title and in the folder's name would leave this file if a shell expanded
    // either.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
}

TEST_F(DialogTest, TheAnswerIsThePathAsPrinted) {
    const std::string chosen = dir + "/my save; 'one'.sav";
    testsupport::write_file(dir + "/answer", chosen + "\n");
    // Standard input is empty, so a program that reads it does not hang.
    set_dialog_program(script("answers", "cat\ncat \"$(dirname \"$0\")/answer\"\n"));
    EXPECT_EQ(module.dialog_save(nullptr, nullptr), chosen);
    EXPECT_EQ(kiln::native::dialog_spawn(dir + "/answers", {}), chosen);
}

}  // namespace

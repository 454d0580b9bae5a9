#pragma once
// The file dialogs on the desktop: a dialog program (zenity unless another is
// set) started as a child process with an argument vector, never through a
// shell, whose standard output is the chosen path. No program, a program that
// fails to start, and any exit other than success all give the empty text, the
// answer of a cancelled dialog.
//
// Main thread only; the calls block until the dialog closes, as a modal dialog
// does.

#include <string>
#include <vector>

namespace kiln::native {

// One entry of a dialog's file filter: an extension without the dot ("*" for
// any) and a description (may be empty).
struct DialogFilter {
    std::string extension = "*";
    std::string desc;
};

enum class DialogMode { open, save, folder };

// The dialog program to run: a path to an executable, or the empty text
// (the default) to look for "zenity" along PATH.
void set_dialog_program(std::string path);
// The program a dialog would run now, or "" when there is none.
std::string dialog_program();

// The arguments (after the program's name) that ask the program for a dialog.
std::vector<std::string> dialog_arguments(DialogMode mode, const std::string& title,
                                          const std::vector<DialogFilter>& filters);

// Runs the dialog and returns the chosen path, or "" on cancel.
std::string dialog_run(DialogMode mode, const std::string& title, const std::vector<DialogFilter>& filters);

// Runs `program` with `arguments` (no shell, standard input from /dev/null)
// and returns its standard output with one trailing line break removed; ""
// when it cannot be started or does not exit with status 0.
std::string dialog_spawn(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace kiln::native

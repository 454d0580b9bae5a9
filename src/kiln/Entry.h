#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace kiln {

// How a program shows the error that ended it besides its line on standard
// output: a player who started it from a desktop sees no terminal.
struct FatalReport {
    bool message_box = false;  // SDL's simple message box, titled `title`
    std::string title;
};

// Runs the program's body. An error that reaches this level is printed as
// "Error : <text>" on standard output, shown as `report` asks, and gives exit
// status -1; a normal return gives the status the body returns. Either way
// the bound on the run's ending (Ending.h) stops once the body is left.
int run_entry(const std::function<int()>& body, const FatalReport& report = {});

// The message's lines broken at spaces (a word longer than a line at its
// end) so that none is longer than `columns` characters: the box is as wide
// as its longest line, and an error of a few hundred characters on one line
// would make it wider than the screen.
std::string wrap_for_box(const std::string& message, std::size_t columns);

// Shows a fatal error in a message box. With the environment variable
// KILN_FATAL_MESSAGE_LOG naming a file (the seam of the tests that run the
// whole program) the request is appended to that file as "title: message"
// instead; without a display nothing is shown.
void show_fatal_message(const std::string& title, const std::string& message);

// What puts the box on the screen; SDL's simple message box unless a test
// puts a recorder in its place. Called only where there is a display.
inline std::function<void(const std::string& title, const std::string& message)> fatal_message_box;

}  // namespace kiln

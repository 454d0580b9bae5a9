#pragma once
#include <functional>

namespace kiln {

// Runs the program's body. An error that reaches this level is printed as
// "Error : <text>" on standard output and gives exit status -1; a normal
// return gives the status the body returns.
int run_entry(const std::function<int()>& body);

}  // namespace kiln

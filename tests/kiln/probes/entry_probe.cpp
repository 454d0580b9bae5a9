// A program whose body raises, to check the entry's error line and status.
// With an argument it ends by another road: "terminate" throws out of a
// function that may throw nothing, "fault" raises SIGSEGV.
#include <csignal>
#include <string>

#include "kiln/Entry.h"
#include "kiln/common/Error.h"

namespace {

void throw_an_error() { throw kiln::types::Error::init("a story fell out of its folder"); }
// Called through a pointer, so that the compiler cannot see the throw.
void (*volatile thrower)() = throw_an_error;

}  // namespace

int main(int argc, char** argv) {
    const std::string road = argc > 1 ? argv[1] : "";
    return kiln::run_entry([&road]() -> int {
        if (road == "terminate") []() noexcept { thrower(); }();
        if (road == "fault") std::raise(SIGSEGV);
        throw kiln::types::Error::windowing("requested default window cannot be created. cannot continue");
    });
}

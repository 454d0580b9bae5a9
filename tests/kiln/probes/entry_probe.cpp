// A program whose body raises, to check the entry's error line and status.
#include "kiln/Entry.h"
#include "kiln/common/Error.h"

int main() {
    return kiln::run_entry([]() -> int {
        throw kiln::types::Error::windowing("requested default window cannot be created. cannot continue");
    });
}

#include <cstdio>

#include "kiln/Entry.h"

int main() {
    return kiln::run_entry([] {
        std::printf("The Kestlund Clarion %s\n", KESTLUND_VERSION);
        return 0;
    });
}

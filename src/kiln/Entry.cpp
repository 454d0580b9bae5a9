#include "kiln/Entry.h"

#include <cstdio>
#include <exception>

namespace kiln {

int run_entry(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
    } catch (...) {
        std::printf("Error : %s\n", "unknown error");
    }
    std::fflush(stdout);
    return -1;
}

}  // namespace kiln

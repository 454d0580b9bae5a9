/* A busy worker of the render bench's loaded run (run.sh --load N): it walks
 * through a block much larger than the caches, reading and writing every
 * cache line, for as long as it runs, so that the measured programs meet
 * the traffic other work on the machine makes in the shared cache and on the
 * memory bus. Ends on SIGTERM (the default action).
 *
 *   load [MEGABYTES]   the block's size (default 256)
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    size_t megabytes = argc > 1 ? (size_t)strtoul(argv[1], NULL, 10) : 256;
    if (megabytes == 0) megabytes = 256;
    const size_t words = megabytes * 1024 * 1024 / sizeof(uint64_t);
    uint64_t* block = malloc(words * sizeof(uint64_t));
    if (!block) return 1;
    memset(block, 1, words * sizeof(uint64_t));
    /* One word of each 64-byte line, each line read and written: the walk
     * costs the memory traffic, not the arithmetic. */
    volatile uint64_t sink = 0;
    for (uint64_t pass = 0;; ++pass) {
        uint64_t sum = 0;
        for (size_t i = 0; i < words; i += 8) {
            sum += block[i];
            block[i] = sum ^ pass;
        }
        sink = sum;
    }
    (void)sink;
    return 0;
}

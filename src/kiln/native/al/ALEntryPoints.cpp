/*
 * Hands out a reference to one shared table, built on the first call.
 */
#include "kiln/native/al/ALEntryPoints.h"

namespace kiln::native::al {

ALEntryPoints& entry_points() {
    static ALEntryPoints table;
    return table;
}

}  // namespace kiln::native::al

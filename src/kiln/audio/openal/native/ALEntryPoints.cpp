/*
 * Hands callers one shared, changeable table, built on first use.
 */
#include "kiln/audio/openal/native/ALEntryPoints.h"

namespace kiln::native::al {

ALEntryPoints& entry_points() {
    static ALEntryPoints table;
    return table;
}

}  // namespace kiln::native::al

#include "kiln/native/FileWatch.h"

#include "kiln/native/Log.h"

// Nothing is watched yet, so there is no stream to start, drain or stop.
void kiln_filewatch_init() { kiln_log(2, "/ kiln / initialized file watch ok\n"); }
void kiln_filewatch_update() {}
void kiln_filewatch_shutdown() {}

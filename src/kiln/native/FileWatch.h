#pragma once
// The file watch's hooks in the native loop: start-up, one call per pass, and
// shutdown.

void kiln_filewatch_init();
void kiln_filewatch_update();
void kiln_filewatch_shutdown();

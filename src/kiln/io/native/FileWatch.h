#pragma once
// File watching over inotify. One watch per process: the ordered list of
// watched paths (duplicates allowed) and at most one running inotify
// instance over all of them, rebuilt whenever the list changes. A watched
// folder is watched with every folder below it, folders made later included.
//
// Changes are read without blocking on the native loop's pass
// (kiln_filewatch_update) and delivered at once as file records
// {type 1 modify / 2 remove / 3 create, timestamp, path} inside system event
// 14. Only files are reported; changes of folders themselves are not.
//
// Main thread only.

#include <string>
#include <vector>

#include "base/Dynamic.h"

// The loop's hooks: start-up (starts nothing), one drain per pass, shutdown
// (stops a running watch; the list stays).
void kiln_filewatch_init();
void kiln_filewatch_update();
void kiln_filewatch_shutdown();

// Stops a running watch, then starts one over the list.
void kiln_filewatch_refresh();
void kiln_filewatch_start();
void kiln_filewatch_stop();

// Registered natives. (path) -> null: appends the path and restarts the
// watch. (path) -> bool: removes the first equal entry and restarts, or false
// when none was listed (nothing restarts then). A path that is not a text
// changes nothing.
base::Dynamic kiln_io_add_watch(const base::Dynamic& path);
base::Dynamic kiln_io_remove_watch(const base::Dynamic& path);

namespace kiln::native {
// The watched list as it stands, and whether a watch is running (tests).
const std::vector<std::string>& filewatch_paths();
bool filewatch_running();
}  // namespace kiln::native

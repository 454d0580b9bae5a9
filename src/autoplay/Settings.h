#pragma once
// The scripted player's settings from the environment (none when unset or
// unreadable); docs/testing.md lists them.

#include <optional>
#include <set>
#include <utility>

namespace game::autoplay {

// The window size a run asks for, KESTLUND_WINDOW=<width>x<height>.
std::optional<std::pair<int, int>> requestedWindow();
// The week whose desk is played in full screen, KESTLUND_FULLSCREEN_WEEK=<week>.
std::optional<int> fullScreenWeek();
// How long the player first sits at the week's desk doing nothing,
// KESTLUND_AUTOPLAY_DESK_IDLE=<seconds>.
std::optional<double> deskIdleSeconds();
// The weeks the explorer explores, KESTLUND_AUTOPLAY_EXPLORE_WEEKS=<week>,...
// (from 0); every week when not set.
std::optional<std::set<int>> exploredWeeks();
// Logs each setting that is set but does not read as one, and what the run
// does instead.
void reportUnreadableSettings();

}  // namespace game::autoplay

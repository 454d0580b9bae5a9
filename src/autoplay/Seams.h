#pragma once
// The two settings that make a test run repeatable and quick, read from the
// environment; without them the game runs as it always does.
//   KESTLUND_SEED         a whole number: the content choosers draw from a
//                         generator seeded with it instead of the unseeded one
//   KESTLUND_TWEEN_SCALE  a positive number: the factor on the game's tween
//                         durations (below 1 is quicker)
// A value that does not read as such is reported on stderr and ignored.

namespace game::autoplay {

void ApplySeamsFromEnvironment();

}  // namespace game::autoplay

#pragma once
// What every room of the scripted player shares: the clock its waits and
// limits are measured on, the limits themselves, and its log line.

#include <iostream>
#include <string>

#include "autoplay/GameView.h"
#include "zoro/Zoro.h"

namespace game::autoplay {

// The engine's clock: the sum of the frame steps the game's screens and tweens
// are updated with, in seconds. Every wait and limit of the player is measured
// on it, so that they mean the same on a machine of any speed.
inline double engineNow() { return zoro::Zoro::current_time(); }

// Tween seconds as seconds on the engine's clock.
inline double tweenSeconds(double seconds) { return seconds * tweenScale(); }

// One line of the run's log.
inline void log(const std::string& line) { std::cout << "autoplay: " << line << std::endl; }

// Limits and waits. Those that wait on the game's tweens are tween seconds: at
// the tween scale of 1, multiplied by the scale (`tweenSeconds`); the others
// are seconds on the engine's clock as they stand.

// The screen is sampled this often for being one plain colour; a screen plain
// at every sample for the limit (a load, then a fade in or out, takes less)
// stays plain.
inline constexpr double PLAIN_SAMPLE_SECONDS = 1;
inline constexpr double PLAIN_LIMIT_SECONDS = 5;
inline constexpr double PLAIN_LIMIT_TWEEN_SECONDS = 8;
// A screen that offers nothing to do (a view still opening, a target that has
// not come) for this long has failed.
inline constexpr double IDLE_LIMIT_SECONDS = 5;
inline constexpr double IDLE_LIMIT_TWEEN_SECONDS = 100;
// A run is judged by its progress, not by its length: one that has neither
// come to a new screen nor pressed anything for this long has stalled. The
// player's own waits for a screen (its idle and settling limits) are a few
// seconds; the engine's clock advances a quarter of a second at most a frame,
// so a loaded machine's slow frames do not bring a healthy run near it.
inline constexpr double STALL_LIMIT_SECONDS = 90;
// A target is taken where it stood for this long (and three searches), and it
// is waited for up to the limit: its tween seconds, and as many seconds as
// they are, for a loaded machine's frames take a quarter of a second each
// (the engine's longest step) and a search needs frames. Nor is a target
// given up before a few searches.
inline constexpr double SETTLE_TWEEN_SECONDS = 0.3;
inline constexpr double SETTLE_LIMIT_SECONDS = 4;
inline constexpr double SETTLE_LIMIT_TWEEN_SECONDS = 20;
inline constexpr int SETTLE_LEAST_SEARCHES = 6;
// A screenshot waits at most this long for the screen to come to rest.
inline constexpr double REST_LIMIT_SECONDS = 0.5;
inline constexpr double REST_LIMIT_TWEEN_SECONDS = 2;
// After a click on a screen that is clicked through (splash, intro, coffee
// break, the start of a week), the player waits for what the click started:
// the splash's steps fade out and in for 4 tween seconds, its last fade takes
// 2, and a click during a fade starts it again, so a quicker click would hold
// the screen plain. Those screens also take no press for a while after one
// (their cooldown, unscaled), which the player reads off the screen.
inline constexpr double CLICK_THROUGH_TWEEN_SECONDS = 4.4;
inline constexpr double CLICK_THROUGH_LEAST_SECONDS = 0.05;

}  // namespace game::autoplay

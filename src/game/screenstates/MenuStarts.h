#pragma once

#include <array>

#include "game/ParcelManager.h"

namespace game::screenstates {

// The screens New game can start on, by the tuning value `state`. The menu
// loads the named screen with its bundle; the start check refuses a tuning
// file whose `state` is none of them. A header of its own, so that the
// content readers (and the fuzz targets built from them) reach the list
// without the menu's screen.
struct MenuStart {
    const char* state;
    const char* to_load;
    BundlePtr* bundle;
    int new_game;  // 1 true, 0 false, -1 no enter record
};

inline const std::array<MenuStart, 5> MENU_STARTS = {{
    {"intro", "IntroState", &ParcelManager::INTRO_BUNDLE, 1},
    {"desk", "DeskState", &ParcelManager::DESK_BUNDLE, 1},
    {"end", "EndState", &ParcelManager::END_BUNDLE, 0},
    {"coffee", "CoffeeState", &ParcelManager::COFFEE_BREAK_BUNDLE, 1},
    {"test", "TestState", &ParcelManager::DESK_BUNDLE, -1},
}};

}  // namespace game::screenstates

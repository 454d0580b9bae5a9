#pragma once
// Unreached: no screen builds it; its only user is the envelope
// (JournalistFolder), which no screen builds either. It is the complete tween
// map of the game's design; any component adding it and setting its positions
// would reach it.
//
// Named target positions for its entity; `fire` slides the entity to one.

#include <map>
#include <memory>
#include <string>

#include "prism/Vector.h"
#include "zoro/Component.h"

namespace game::components {

class TweenMap : public zoro::Component {
public:
    static constexpr double SLIDE_SECONDS = 0.2;

    TweenMap();

    // Starts a slide of the entity's position to x and y of the position stored
    // under the name, replacing a slide still under way. A name never set throws
    // "TweenMap:: Tried to activate tween <name>. Tween does not exist".
    void fire(const std::string& name);
    // Keeps the vector itself: changing it later changes where `fire` goes.
    void set(const std::string& name, std::shared_ptr<prism::Vector> position);

private:
    std::map<std::string, std::shared_ptr<prism::Vector>> m_map;
};

}  // namespace game::components

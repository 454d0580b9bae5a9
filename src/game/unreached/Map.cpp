/*
 * Builds the city map from the "print" atlas when the component is added, then shows and hides it
 * as a whole. onadded creates the picture, hangs the district areas on it and gathers them all in
 * m_children, the list that setShown walks for both events. setValuesToWeeklyData comes later and
 * only swaps the picture's atlas region, so it needs the picture to be in the scene already.
 */
#include "game/unreached/Map.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "game/Districts.h"
#include "game/ParcelManager.h"
#include "game/ProfileData.h"
#include "game/components/DeskEvents.h"
#include "game/unreached/DistributionAmount.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components::map {

namespace {

using Frame = zoro::importers::texturepacker::AtlasFramePtr;

// Each district's area centre on the map picture, from its top-left corner,
// in the districts table's order; names and captions come from that table.
struct AreaCentre {
    double x, y;
};

// Row i belongs to DISTRICTS[i], so the second row, 150, 110, places the second district. A row
// left out would still compile and read as 0, 0, so a new district needs its centre added here in
// the same position.
constexpr std::array<AreaCentre, DISTRICT_COUNT> areaCentres = {{{80, 70}, {150, 110}, {232, 157}, {90, 177}}};
static_assert(areaCentres.size() == DISTRICTS.size());

base::Dynamic vec(double x, double y) { return base::Dynamic(std::make_shared<prism::Vector>(x, y)); }

}  // namespace

Map::Map() : zoro::Component(base::Dynamic::map({{"name", "Map"}})) {}

void Map::onadded() {
    const auto entity = get_entity();
    listenOn(entity, "show", *this, &Map::show);
    listenOn(entity, "hide", *this, &Map::hide);

    const auto print = ParcelManager::findTexturePackerBundle("print");
    const auto frameOf = [&](const char* name) {
        auto frame = print->packData->frame(name);
        // Stops the build with the frame's name in the message, before any sprite is made from a
        // null frame.
        if (!frame) throw std::runtime_error(std::string("Map: the print atlas has no frame ") + name);
        return frame;
    };
    const auto sprite = [&](const char* name, const Frame& frame, base::Dynamic origin, base::Dynamic pos,
                            double depth) {
        // The sprites share the atlas texture, but each gets its own copy of the frame's
        // rectangle, so a change to one sprite's region leaves the others and the atlas data
        // alone.
        return zoro::Entity::create<zoro::Sprite>(base::Dynamic::map({
            {"name", name},
            {"texture", base::Dynamic(print->texture)},
            {"uv", base::Dynamic(std::make_shared<prism::Rectangle>(frame->uv))},
            {"size", vec(frame->size.x, frame->size.y)},
            {"origin", std::move(origin)},
            {"depth", depth},
            {"pos", std::move(pos)},
        }));
    };

    // The entity's position is the map's left edge at half its height.
    const auto mapFrame = frameOf("map");
    const auto picture = sprite("map", mapFrame, vec(0, mapFrame->size.y * 0.5), vec(0, 0), MAP_DEPTH);
    picture->get_transform()->set_parent(entity->get_transform());
    m_children.push_back(picture);

    const auto areaFrame = frameOf("district_amount");
    for (std::size_t i = 0; i < DISTRICTS.size(); ++i) {
        const std::string name = std::string("district_amount_") + DISTRICTS[i].key;
        // The origin is half the frame's size, which makes the position the area's centre rather
        // than its corner. One depth step above the picture, 54 over 53, keeps the areas from
        // being covered by it.
        const auto area = sprite(name.c_str(), areaFrame, vec(areaFrame->size.x * 0.5, areaFrame->size.y * 0.5),
                                 vec(areaCentres[i].x, areaCentres[i].y), picture->get_depth() + 1);
        area->get_transform()->set_parent(picture->get_transform());
        area->add(std::make_shared<DistributionAmount>(DISTRICTS[i].caption));
        m_children.push_back(area);
    }
}

void Map::show(const base::Dynamic& /*data*/) { setShown("show", true); }
void Map::hide(const base::Dynamic& /*data*/) { setShown("hide", false); }

void Map::setShown(const char* event, bool shown) {
    for (const auto& child : m_children) {
        // Fired on the children, not on this component's entity, so it cannot call show or hide
        // here again. The event comes before the switch: on "show" a child's listeners run before
        // it is made visible and active.
        fireOn(child, event);
        child->set_visible(shown);
        child->set_active(shown);
    }
}

void Map::setValuesToWeeklyData() {
    // Looked up by its scene name, not taken from m_children. If the picture or the frame is
    // missing the map stays as it is, whereas onadded throws for a missing frame.
    const auto picture = std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("map"));
    const auto frame = ParcelManager::findTexturePackerBundle("print")->packData->frame("map_no_tut");
    if (!picture || !frame) return;
    picture->set_uv(std::make_shared<prism::Rectangle>(frame->uv));
}

}  // namespace game::components::map

/*
 * Carries out a change of screen in stages: onenter stores the change's record, empties the scene
 * and either completes at once or starts the bundle's parcel and waits for its events. onComplete
 * takes the record back and enters the named screen through the machine, while onFailed turns a
 * failed item into an exception. A record held in m_loadOptions is what marks a change as under
 * way, so it is stored before loading starts. The animation is prepared separately: loadPack
 * fetches the atlas in two asynchronous steps, buildPack makes the sprites, and m_isLoaded holds
 * back showing, hiding and re-layout until they exist.
 */
#include "game/screenstates/LoadingState.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/Json.h"
#include "base/Numbers.h"
#include "game/ParcelManager.h"
#include "game/screenstates/ScreenSprites.h"
#include "game/utility/Resolution.h"
#include "kiln/common/Error.h"
#include "kiln/common/Promise.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro_support/Parcel.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/JSONResource.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/easing/Linear.h"

namespace game::screenstates {

using base::Dynamic;
using zoro::importers::texturepacker::AtlasFramePtr;

namespace {

constexpr const char* BACKGROUND_FRAME = "loading_bg";
constexpr const char* PAPER_FRAME = "non-angled_papers";
constexpr double BACKGROUND_DEPTH = 998;
constexpr double PAPER_DEPTH = 999;
constexpr double SCROLL_SECONDS = 0.8;  // one paper width; not scaled with the other tweens

using game::utility::vec;

// The no_scene option keeps the sprite out of the scene, which onenter empties on each change; the
// loading sprites are made once and have to outlast that. The frame must not be null, since its uv
// and size are read here.
std::shared_ptr<zoro::Sprite> make_sprite(const std::string& name, const std::shared_ptr<prism::Texture>& page,
                                          const AtlasFramePtr& frame, std::shared_ptr<prism::Vector> pos,
                                          std::shared_ptr<prism::Vector> origin, double depth) {
    const prism::Vector r = ratio();
    return zoro::Entity::create<zoro::Sprite>(Dynamic::map({
        {"name", name},
        {"no_scene", true},
        {"texture", Dynamic(page)},
        {"uv", Dynamic(std::make_shared<prism::Rectangle>(frame->uv))},
        {"size", Dynamic(vec(frame->size.x, frame->size.y))},
        {"pos", Dynamic(std::move(pos))},
        {"origin", Dynamic(std::move(origin))},
        {"scale", Dynamic(vec(r.x, r.y))},
        {"color", Dynamic(std::make_shared<prism::Color>(1, 1, 1, 1))},
        {"depth", depth},
    }));
}

// Visible and active are switched together, so no sprite is left hidden but active. A null sprite
// is skipped.
void show(const std::shared_ptr<zoro::Sprite>& sprite, bool shown) {
    if (!sprite) return;
    sprite->set_visible(shown);
    sprite->set_active(shown);
}

}  // namespace

const base::Reflection& LoadingState::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("LoadingState", &ScreenState::static_reflection());
        r.field("m_ready", &LoadingState::m_ready)
            .field("m_paperWidth", &LoadingState::m_paperWidth)
            .field("m_isLoaded", &LoadingState::m_isLoaded);
        return r;
    }();
    return r;
}

// The handlers are kept as members because taking them off a parcel needs the same objects that
// were put on it. They capture this, which is why the destructor detaches them.
LoadingState::LoadingState(const Dynamic& options)
    : ScreenState(Dynamic::map({{"name", "LoadingState"}})),
      m_machine(options.get("machine").as<zoro::States>()),
      m_progressHandler([this](const Dynamic& progress) { onProgress(progress); }),
      m_completeHandler([this](const Dynamic& parcel) { onComplete(parcel); }),
      m_failedHandler([this](const Dynamic& report) { onFailed(report); }) {
    loadPack();
}

LoadingState::~LoadingState() {
    // The bundles' parcel outlives the screen: it must not call back into it.
    if (const auto parcel = m_listened.lock()) {
        parcel->off(zoro::ParcelEvent::progress, m_progressHandler);
        parcel->off(zoro::ParcelEvent::complete, m_completeHandler);
        parcel->off(zoro::ParcelEvent::failed, m_failedHandler);
    }
}

void LoadingState::loadPack() {
    const auto cache = zoro::Zoro::resources;
    // With no resource cache the atlas is never requested and m_isLoaded stays false; changes of
    // screen still work, only without the animation.
    if (!cache) return;
    // The pack arrives on later turns of the loop; a screen dropped before
    // then never builds it.
    const std::weak_ptr<const bool> alive = m_alive;
    // The callback holds its own copy of the cache, because it asks for the page on a later turn,
    // after this function has returned.
    cache->load_json(PACK_JSON)->then([this, alive, cache](const Dynamic& value) {
        if (alive.expired()) return;
        const auto resource = value.as<zoro::resource::JSONResource>();
        const Dynamic json = resource ? resource->json() : Dynamic();
        auto atlas = zoro::importers::texturepacker::TexturePackerJSON::parse(json);
        cache->load_texture(PACK_PAGE)->then([this, alive, atlas](const Dynamic& page) {
            // Checked a second time, since the screen may have been destroyed between the arrival
            // of the atlas and that of its page.
            if (alive.expired()) return;
            buildPack(atlas, page.as<prism::Texture>());
        });
    });
}

// Checks the page and both frames before storing anything, so the pack is taken whole or not at
// all. After a failure m_isLoaded stays false and changes of screen go on without the animation.
void LoadingState::buildPack(const std::shared_ptr<zoro::importers::texturepacker::TexturePackerData>& atlas,
                             const std::shared_ptr<prism::Texture>& page) {
    const auto background = atlas ? atlas->frame(BACKGROUND_FRAME) : nullptr;
    const auto paper = atlas ? atlas->frame(PAPER_FRAME) : nullptr;
    if (!page || !background || !paper) {
        std::cerr << "LoadingState: the loading pack " << PACK_JSON << " lacks its page or the frames "
                  << BACKGROUND_FRAME << " and " << PAPER_FRAME << std::endl;
        return;
    }
    page->set_filter_min(ParcelManager::NEAREST);
    page->set_filter_mag(ParcelManager::NEAREST);
    m_packData = atlas;
    m_texture = page;
    // Kept unscaled; createPapers multiplies it by the current ratio, so the same value serves
    // after a resize.
    m_paperWidth = paper->size.x;

    const auto centre = utility::Resolution::PercentageToPos(50, 50);
    m_background = make_sprite("bg", page, background, vec(centre->x, centre->y),
                               vec(background->size.x * 0.5, background->size.y * 0.5), BACKGROUND_DEPTH);
    createPapers(false);
    // Must be set before disableSprites, which does nothing while it is false and would leave the
    // new sprites showing.
    m_isLoaded = true;
    disableSprites();
}

void LoadingState::createPapers(bool hidden) {
    const auto paper = m_packData ? m_packData->frame(PAPER_FRAME) : nullptr;
    if (!paper) return;
    // Only the horizontal ratio matters for the spacing, as the papers stand side by side along x.
    const double r = ratio().x;
    const double w = m_paperWidth * r;
    const auto screen = zoro::Zoro::screen();
    const int screen_w = screen ? screen->get_w() : 0;
    // The two extra papers cover a part width at the right edge and the width that scrolls away.
    // With a 1200 pixel window and w = 300 there are 4 + 2 = 6 papers, spanning 0 to 1800; at the
    // end of a scroll they span -300 to 1500, still past the edge. A width of 0 skips the division
    // and gives 2 papers.
    const int count = (w > 0 ? base::to_int(screen_w / w) : 0) + 2;
    const double y = utility::Resolution::PercentageToPos(0, 85)->y;
    for (int i = 0; i < count; ++i) {
        auto sprite =
            make_sprite("h_paper_" + std::to_string(i), m_texture, paper, vec(i * w, y), vec(0, 0), PAPER_DEPTH);
        // Each repeat puts the paper back one width to the right, so the row
        // looks endless while every paper stays near its place.
        const std::weak_ptr<zoro::Sprite> weak = sprite;
        // Paper i slides from i * w to (i - 1) * w: with w = 300, paper 2 goes from 600 to 300,
        // where paper 1 began, and the repeat adds 300 again. The callback holds the sprite
        // weakly, so it does not keep a dropped paper alive.
        zoro::tween::Animate::tween(Dynamic(sprite->get_pos()), SCROLL_SECONDS, Dynamic::map({{"x", (i - 1) * w}}))
            ->ease(zoro::tween::easing::Linear::get_easeNone())
            .repeat()
            .onRepeat([weak, w] {
                if (const auto s = weak.lock())
                    if (const auto pos = s->get_pos()) pos->set_x(pos->x + w);
            });
        // The first build passes false, as buildPack hides the whole set itself afterwards; a
        // re-layout passes true.
        if (hidden) show(sprite, false);
        m_papers.push_back(std::move(sprite));
    }
}

void LoadingState::setSpritesShown(bool shown) {
    if (!m_isLoaded) return;
    show(m_background, shown);
    for (const auto& paper : m_papers) show(paper, shown);
}

void LoadingState::disableSprites() { setSpritesShown(false); }
void LoadingState::enableSprites() { setSpritesShown(true); }

void LoadingState::onleave(const Dynamic& /*data*/) { disableSprites(); }

void LoadingState::onenter(const Dynamic& transition) {
    const Dynamic show_load = transition.get("show_load");
    // Only an explicit false hides the animation; a missing value or one of another type shows it.
    if (show_load.is_bool() && !show_load.as_bool())
        disableSprites();
    else
        enableSprites();
    // Clears away what the previous screen left in the scene. The loading sprites are not members
    // of it and stay.
    if (zoro::Zoro::scene) zoro::Zoro::scene->empty();
    // Stored before the parcel is touched, because onComplete and onFailed read the change from
    // here, and a bundle already loaded completes within this very call.
    m_loadOptions = transition;

    const auto bundle = transition.get("bundle").as<Bundle>();
    if (!bundle || !bundle->parcel) {
        std::cerr << "LoadingState: the change to " << transition.get_string("to_load", "")
                  << " names no bundle to load" << std::endl;
        return;
    }
    // What the start left to decode later and this bundle lists is made now.
    ParcelManager::PrepareBundle(*bundle, !(show_load.is_bool() && !show_load.as_bool()));
    // Attached before load is called, so that no event of this load can come before its handler.
    listenTo(bundle->parcel);
    // A bundle entered earlier in the run needs no loading, so the completion is called directly
    // and the next screen is entered before onenter returns.
    if (bundle->loaded) {
        onComplete(Dynamic(bundle->parcel));
        return;
    }
    bundle->parcel->from_json(base::json::parse(bundle->resource_list));
    bundle->parcel->load();
}

// Being called on every change, it returns early for a parcel already listened to; otherwise the
// handlers would be added again each time. For a different parcel the old one is detached first,
// if it still exists. The caller makes sure the parcel is not null.
void LoadingState::listenTo(const std::shared_ptr<zoro::Parcel>& parcel) {
    if (m_listened.lock() == parcel) return;
    if (const auto old = m_listened.lock()) {
        old->off(zoro::ParcelEvent::progress, m_progressHandler);
        old->off(zoro::ParcelEvent::complete, m_completeHandler);
        old->off(zoro::ParcelEvent::failed, m_failedHandler);
    }
    parcel->on(zoro::ParcelEvent::progress, m_progressHandler);
    parcel->on(zoro::ParcelEvent::complete, m_completeHandler);
    parcel->on(zoro::ParcelEvent::failed, m_failedHandler);
    m_listened = parcel;
}

void LoadingState::onProgress(const Dynamic& /*progress*/) {}

// The record is moved out before the next screen is entered. If that screen asks for another
// change while being entered, the new record is stored in an empty slot and nothing here wipes it
// afterwards.
void LoadingState::onComplete(const Dynamic& /*parcel*/) {
    // The bundles share one parcel: a completion with no change under way
    // (a second report, or another load of the parcel) enters nothing.
    const Dynamic change = std::exchange(m_loadOptions, Dynamic());
    const auto bundle = change.get("bundle").as<Bundle>();
    if (!bundle) return;
    const std::string to_load = change.get_string("to_load", "");
    if (m_machine) {
        if (!m_machine->get(to_load))
            std::cerr << "LoadingState: no screen is registered as " << to_load << "; none is entered" << std::endl;
        try {
            m_machine->set(to_load, change.get("enter_with"));
        } catch (...) {
            // The screen failed while it was being built: what it had put in
            // the scene is destroyed before the error goes on, as leaving the
            // screen would (its entities and components hold each other until
            // destroyed, so the error's end of the run would leave them all).
            if (zoro::Zoro::scene) zoro::Zoro::scene->empty();
            throw;
        }
    }
    // Not reached when entering the screen throws. Once set, onenter completes later changes
    // naming this bundle without starting the parcel.
    bundle->loaded = true;
}

// Uses the platform error's argument as the reason when there is one, and the error's text
// otherwise. With a to_load of "DeskState" the message speaks of the DeskState bundle; with no
// change under way it says "next", and an item without an id is called "(unnamed)".
void LoadingState::onFailed(const Dynamic& report) {
    const Dynamic error = report.get("error");
    const kiln::types::Error* platform_error = kiln::api::error_of(error);
    std::string reason = platform_error ? platform_error->argument() : kiln::api::text_of(error);
    // One line, whatever the reason's text holds.
    for (char& c : reason)
        if (c == '\n' || c == '\r') c = ' ';
    const std::string screen = m_loadOptions.get_string("to_load", "");
    throw std::runtime_error("LoadingState: the asset " + report.get_string("id", "(unnamed)") + " of the " +
                             (screen.empty() ? std::string("next") : screen) + " bundle did not load: " + reason);
}

// There is no test for being the current screen: the sprites live on between changes, so they have
// to follow the window at those times too.
void LoadingState::onWindowSized(const Dynamic& event) {
    onResolutionChange();
    ScreenState::onWindowSized(event);
}

// The background is only moved and scaled, but the papers are rebuilt, since their number, spacing
// and scroll end points all derive from the window's size.
void LoadingState::onResolutionChange() {
    if (!m_isLoaded) return;
    const prism::Vector r = ratio();
    m_background->set_scale(vec(r.x, r.y));
    const auto centre = utility::Resolution::PercentageToPos(50, 50);
    m_background->set_pos(vec(centre->x, centre->y));
    for (const auto& paper : m_papers) {
        // The old row's endless scroll would otherwise keep running unseen.
        zoro::tween::Animate::stop(Dynamic(paper->get_pos()));
        // These sprites are outside the scene, so emptying the scene would not destroy them; it is
        // done by hand before the list lets go of them.
        paper->destroy();
    }
    m_papers.clear();
    // The new papers start hidden and appear with the next enableSprites.
    createPapers(true);
}

}  // namespace game::screenstates

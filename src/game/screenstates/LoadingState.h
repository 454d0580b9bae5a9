#pragma once
// The screen every change of screen passes through: it empties the scene,
// shows its loading animation unless told not to, loads the bundle named in
// the change's record (once per bundle for the whole run) and then enters the
// screen named there, handing it the record's `enter_with`.
//
// The animation is a background picture in the middle of the window over a
// row of newspapers that scrolls to the left without end. Its atlas loads on
// later turns of the main loop after construction; until then every show,
// hide and re-layout does nothing, and once built the animation starts hidden.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "game/screenstates/ScreenState.h"
#include "zoro_support/Emitter.h"

namespace prism {
class Texture;
}
namespace zoro {
class Parcel;
class Sprite;
class States;
namespace importers::texturepacker {
class TexturePackerData;
}
}  // namespace zoro

namespace game::screenstates {

class LoadingState final : public ScreenState {
    BASE_REFLECTED(LoadingState)
public:
    static inline const char* const PACK_JSON = "assets/textures/packs/loading.json";
    static inline const char* const PACK_PAGE = "assets/textures/packs/loading.png";

    // Options: machine (the machine of screens). Starts loading the atlas.
    explicit LoadingState(const base::Dynamic& options);
    ~LoadingState() override;

    std::shared_ptr<zoro::States> m_machine;
    bool m_ready = false;
    base::Dynamic m_loadOptions;  // the change under way: {to_load, bundle, show_load, enter_with}
    std::shared_ptr<zoro::Sprite> m_background;
    std::vector<std::shared_ptr<zoro::Sprite>> m_papers;  // left to right
    double m_paperWidth = 0;                              // atlas pixels
    bool m_isLoaded = false;
    std::shared_ptr<zoro::importers::texturepacker::TexturePackerData> m_packData;
    std::shared_ptr<prism::Texture> m_texture;

    void init() override {}
    void onleave(const base::Dynamic& data) override;
    void onenter(const base::Dynamic& transition) override;
    void onWindowSized(const base::Dynamic& event) override;
    void onCompleteLoad() {}
    void onProgress(const base::Dynamic& progress);
    void onComplete(const base::Dynamic& parcel);
    void disableSprites();
    void enableSprites();
    void onResolutionChange();
    // An item of the bundle did not load: the screen it is for cannot be
    // entered, so the run ends with an error naming the item, rather than
    // waiting for a completion that never comes.
    void onFailed(const base::Dynamic& report);

private:
    void loadPack();
    void buildPack(const std::shared_ptr<zoro::importers::texturepacker::TexturePackerData>& atlas,
                   const std::shared_ptr<prism::Texture>& page);
    void setSpritesShown(bool shown);
    void createPapers(bool hidden);
    void listenTo(const std::shared_ptr<zoro::Parcel>& parcel);

    zoro::EventHandler m_progressHandler;
    zoro::EventHandler m_completeHandler;
    zoro::EventHandler m_failedHandler;
    std::weak_ptr<zoro::Parcel> m_listened;                                    // the parcel the two handlers are on
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);  // held weakly by the pack's loads
};

}  // namespace game::screenstates

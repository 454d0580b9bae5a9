#pragma once
// The screen bundles (the asset list each group of screens loads before it is
// entered) and every lookup of an asset by id: texts, JSON documents, textures
// and bitmap fonts from the engine's resource cache, and the texture-packer
// bundles that join an atlas, its page texture and the animations named by
// its frame names. Statics only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace prism {
class BitmapFont;
class Texture;
}  // namespace prism
namespace zoro {
class Parcel;
namespace resource {
class JSONResource;
class TextResource;
}  // namespace resource
namespace importers::texturepacker {
class TexturePackerData;
}
}  // namespace zoro

namespace game {

// A per-screen asset bundle. Every bundle shares one parcel, so each list the
// loading screen adds is appended to those of earlier loads. An object, so that
// a change of screen can carry it in its record.
struct Bundle : base::Object {
    std::shared_ptr<zoro::Parcel> parcel;
    bool loaded = false;        // set once the loading screen has loaded it
    std::string resource_list;  // the load list, a JSON text
};
using BundlePtr = std::shared_ptr<Bundle>;

struct TexturePackerBundle {
    std::shared_ptr<prism::Texture> texture;  // nearest filtering, repeat wrapping
    std::shared_ptr<zoro::importers::texturepacker::TexturePackerData> packData;
    base::Dynamic json;
    std::map<std::string, base::Dynamic> anims;  // by group key: {key: animation}
};
using TexturePackerBundlePtr = std::shared_ptr<TexturePackerBundle>;

class ParcelManager {
public:
    static constexpr int NEAREST = 9728;
    // Trilinear minification: a glyph page drawn smaller than it was made.
    static constexpr int LINEAR_MIPMAP_LINEAR = 9987;
    static constexpr int REPEAT = 10497;

    static const std::string SPLASH_LOAD_LIST;
    static const std::string LOADING_LOAD_LIST;
    static const std::string PRINT_LOAD_LIST;
    static const std::string MENU_LOAD_LIST;
    static const std::string DESK_LOAD_LIST;
    static const std::string INTRO_LOAD_LIST;
    static const std::string COFFEE_BREAK_LOAD_LIST;
    static const std::string END_LOAD_LIST;

    static inline BundlePtr DESK_BUNDLE;
    static inline BundlePtr MENU_BUNDLE;
    static inline BundlePtr LOADING_BUNDLE;
    static inline BundlePtr PRINT_BUNDLE;
    static inline BundlePtr INTRO_BUNDLE;
    static inline BundlePtr COFFEE_BREAK_BUNDLE;
    static inline BundlePtr END_BUNDLE;
    static inline BundlePtr SPLASH_BUNDLE;

    // By atlas name; grows on each first lookup of a name.
    static inline std::map<std::string, TexturePackerBundlePtr> CREATED_BUNDLES;

    // Makes the one shared parcel and the eight bundles.
    static void InitBundles();
    static inline const std::string CONTAINER = "assets/data.parcel";

    // InitBundles, then unpacks "assets/data.parcel" into resources, each
    // sound under the name the bundle lists give it.
    static void LoadAssetPack();
    // The name every sound of the load lists is asked for by, by item path.
    static std::map<std::string, std::string> BundleSoundNames();
    // Makes what the bundle (and the loading screen, when it is shown while
    // the bundle loads) lists and the start left for later: its images are
    // filled (decoded first where the decoding thread has not got to them)
    // and its sounds made.
    static void PrepareBundle(const Bundle& bundle, bool shows_loading);
    // One piece of the work the start left for later, done between frames:
    // the next image decoded on the decoding thread is filled, or else the
    // next short sound is made (Pack::make_later_sound). False when nothing
    // was left to do.
    static bool StepBackground();
    static void loadLoadScreenParcel();

    // Null for an id that is not registered or names a resource of another kind.
    static std::shared_ptr<zoro::resource::TextResource> findText(const std::string& id);
    static std::shared_ptr<prism::Texture> findTexture(const std::string& id);
    static std::shared_ptr<zoro::resource::JSONResource> findJson(const std::string& id);
    // The font "assets/fonts/" + name + ".fnt" with its pages sampled for
    // text (see `sampleForText`); null when no such font is loaded.
    static std::shared_ptr<prism::BitmapFont> findFont(const std::string& name);
    // A glyph page shown at its own size or larger keeps hard pixel edges
    // (nearest); shown smaller it is sampled from its mipmaps, so that no
    // stroke of a letter falls between the sampled texels. The mipmaps are
    // made once per page.
    static void sampleForText(prism::Texture& page);
    // The atlas "assets/textures/packs/" + name + ".json" with its page ".png",
    // cached per name. A name whose atlas or page is not loaded fails with a
    // std::runtime_error naming the missing asset.
    static TexturePackerBundlePtr findTexturePackerBundle(const std::string& name);
    // The animations named by the frames' names: all but the last "_" piece of
    // the name (without folder and extension) is the group key. Null fails
    // with "Json is null".
    static std::map<std::string, base::Dynamic> parseAnimations(const base::Dynamic& json);
    // list[start .. end) joined with "_".
    static std::string joinRange(const std::vector<std::string>& list, int start, int end);

    // Back to the state before InitBundles (the process's start, and tests).
    static void Reset();
};

}  // namespace game

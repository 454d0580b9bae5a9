#pragma once
// Unpacks the asset container into engine resources: every item becomes a
// resource of `Zoro::resources` (a sound of `Zoro::audio`, under its file name
// or the name its screen bundle gives it) under its path, chosen by the file
// extension. Textures finish decoding on later turns of the
// main loop; until then they are registered in the state loading. The
// game's start stages the work (`staged`).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/Packer.h"

namespace game {

class Pack final {
public:
    using Completion = std::function<void(Pack&)>;

    // Unpacks the bytes resource registered under `id`, creates the resources
    // when `preload` is true, then calls `oncomplete`. A container that was not
    // loaded, or that does not read, fails with a std::runtime_error naming it.
    static std::shared_ptr<Pack> create(const std::string& id, const Completion& oncomplete = {}, bool preload = true);

    explicit Pack(PackContainer container) : pack(std::move(container)) {}

    PackContainer pack;
    // The name a sound item is registered under, by item path, where a screen
    // bundle asks for it by another name than its file name ("menu_music").
    std::map<std::string, std::string> sound_names;

    // How the game's own start unpacks (ParcelManager::LoadAssetPack), so
    // that its first screen shows without waiting for every picture and
    // sound: the images of `first` are decoded as preload says, the others
    // in `soon`'s order and then the container's on the platform's decoding
    // thread (each filled in between frames by `fill_later_image`, or at once
    // by `fill_now`), and every sound is made later (`zoro::Audio::
    // create_from_bytes_later`). Every image's header is checked at once:
    // one that is no image, or larger than any page of the game, ends the
    // start with an error that names it. Off, preload does as it says.
    bool staged = false;
    std::set<std::string> first;
    std::vector<std::string> soon;
    // The largest side of any page the game draws from (its atlases are
    // packed within it); a larger image is refused before it is decoded.
    static constexpr int MAX_IMAGE_SIDE = 4096;

    // The most pixels an image filled between frames has: filling one takes
    // a frame's worth of main-thread time for each few million pixels (its
    // alpha premultiplied, then its upload), so a larger one (the desk's
    // atlas) would make a frame of the splash longer than any it has; it is
    // filled when a bundle that lists it is prepared (`fill_now`).
    static constexpr double BACKGROUND_PIXELS = 1024.0 * 1024.0;
    // Fills the image queued longest whose decoding has ended and that is no
    // larger than BACKGROUND_PIXELS; false when none is ready (those still
    // decoding are left to later calls).
    static bool fill_later_image();
    // Starts filling the queued image at `path` (its texture is loaded on the
    // promise queue's next turns), waiting for its decoding if that is under
    // way; nothing for an image not queued.
    static void fill_now(const std::string& path);
    // Makes the next short sound (a "wav" or "pcm" item) the staged start
    // left for later; false when none is left. The music ("ogg") takes a
    // frame's worth of decoding and is made when a bundle that lists it is
    // prepared, or when it is first played.
    static bool make_later_sound();
    // Whether the image at `path` waits in the queue.
    static bool waiting(const std::string& path);
    // The page images of each font item made, by font path.
    static inline std::map<std::string, std::vector<std::string>> font_pages;
    // Forgets the queue (the process's start, and tests).
    static void reset_later();

    // One resource per item: textures, JSON, texts and sounds in the order of
    // the items, then the fonts (they refer to their page textures).
    void preload();
    // Each does nothing for a path the container does not hold.
    void create_font(const std::string& path);
    void create_text(const std::string& path);
    void create_json(const std::string& path);
    void create_sound(const std::string& path);
    void create_texture(const std::string& path);

    // The characters after the last "." of the path's last segment; "" when none.
    static std::string extension_of(const std::string& path);
    // The file name without folder and extension: "assets/sounds/erase.wav" gives "erase".
    static std::string sound_name(const std::string& path);
    // The name the item at `path` is registered under: its entry in
    // `sound_names`, or else its file name.
    std::string registered_sound_name(const std::string& path) const;

private:
    // The item's bytes, or null when the container lacks the path.
    kiln::api::buffers::ArrayBufferViewPtr item(const std::string& path) const;
    // Fails with an error naming the image when its header is no image or
    // gives a size larger than any page of the game.
    static void check_image(const std::string& path, const kiln::api::buffers::ArrayBufferViewPtr& view);
    // Queues the texture's image on the decoding thread.
    void queue_image(const std::string& path);

    struct LaterImage {
        std::string path;
        kiln::api::buffers::ArrayBufferViewPtr bytes;
        double pixels = 0;  // width by height, as its header gives them
    };
    static inline std::deque<LaterImage> later_images;
    static inline std::deque<std::string> later_sounds;  // by the names they are made under
};

}  // namespace game

#pragma once
// Unpacks the asset container into engine resources: every item becomes a
// resource of `Zoro::resources` (a sound of `Zoro::audio`, under its file name
// or the name its screen bundle gives it) under its path, chosen by the file
// extension. Textures finish decoding on later turns of the
// main loop; until then they are registered in the state loading.

#include <functional>
#include <map>
#include <memory>
#include <string>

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
};

}  // namespace game

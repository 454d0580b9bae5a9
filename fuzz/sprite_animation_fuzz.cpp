// Sprite-animation descriptions as a character's asset bundle carries them: a
// JSON object of animation names to descriptions, each read into a record by
// SpriteAnimationData::from_json. The reader either fills the record or
// throws std::runtime_error (a frameset missing or too long); either way the
// records it made must be whole: every step carries its rectangle and
// vectors, and an image-sequence step's texture is one of the sequence's.
//
// The engine the reader asks for image sequences knows three images of
// "walk" (numbered walk1.png ...) and two of "run" (run_1.png ...); none is a
// loaded texture, so their elements stay empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "zoro/Zoro.h"
#include "zoro/components/sprite/SpriteAnimationData.h"
#include "zoro_support/Resources.h"
#include "zoro_support/utils/Utils.h"

namespace {

using zoro::components::sprite::SpriteAnimationData;

void engine_once() {
    static const bool once = [] {
        static const std::vector<std::string> assets = {"walk1.png", "walk2.png", "walk3.png",
                                                        "run_1.png", "run_2.png", "walker.png"};
        zoro::utils::Utils::Host host;
        host.resource_cached = [](const std::string& id) { return id == "walk1.png" || id == "run_1.png"; };
        host.asset_ids = [] { return assets; };
        zoro::Zoro::utils = std::make_shared<zoro::utils::Utils>(host);
        zoro::Zoro::resources = std::make_shared<zoro::Resources>();
        return true;
    }();
    (void)once;
}

void check(const SpriteAnimationData& record) {
    if (record.frameset.size() > SpriteAnimationData::max_steps) std::abort();
    for (const auto& entry : record.frameset) {
        if (!entry->frame_source || !entry->frame_size || !entry->frame_pos) std::abort();
        if (entry->image_source) {
            if (!record.image_set || entry->image_frame > static_cast<int>(record.image_set->size())) std::abort();
            if (*entry->image_source) std::abort();  // nothing is loaded
        }
        for (const auto& event : entry->events)
            if (!event->frame || *event->frame != entry->image_frame) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine_once();
    base::Dynamic set;
    try {
        set = base::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const base::JsonError&) {
        return 0;
    }
    if (!set.is_map()) return 0;
    for (const auto& [name, description] : set.as_map()) {
        auto record = std::make_shared<SpriteAnimationData>(nullptr, name);
        try {
            record->from_json(description);
        } catch (const std::runtime_error&) {}
        check(*record);
    }
    return 0;
}

#pragma once
// Hand-made texture-packer atlases for the game's tests: the array form of the
// atlas record, untrimmed frames laid side by side along the top row of the
// page, so that each frame has its own x and a uv tells which one a sprite shows.

#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Json.h"

namespace atlastest {

struct FrameSize {
    std::string name;
    int w, h;
};

inline base::Dynamic atlasRecord(const std::vector<FrameSize>& frames) {
    base::Dynamic list = base::Dynamic::array();
    int x = 0;
    for (const auto& f : frames) {
        const std::string size = R"("w": )" + std::to_string(f.w) + R"(, "h": )" + std::to_string(f.h);
        list.push(base::json::parse(R"({"filename": ")" + f.name + R"(.png", "frame": {"x": )" + std::to_string(x) +
                                    R"(, "y": 0, )" + size + R"(}, "rotated": false, "trimmed": false,
            "spriteSourceSize": {"x": 0, "y": 0, )" +
                                    size + R"(}, "sourceSize": {)" + size + "}}"));
        x += f.w;
    }
    return base::Dynamic::map({{"frames", list}});
}

}  // namespace atlastest

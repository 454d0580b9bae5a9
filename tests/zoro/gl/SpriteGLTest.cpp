// A sprite drawn through the renderer on a real GL context (Mesa under Xvfb)
// shows its texture where its transform, origin, mirroring and parent put it.

#include "prism/gl/RendererGLRig.h"

#include "kiln/common/buffers/TypedArray.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "zoro/Sprite.h"

using base::Dynamic;
using prism::Vector;

namespace {

using Pixel = RendererGLRig::Pixel;
const Pixel RED = {255, 0, 0, 255};
const Pixel BLUE = {0, 0, 255, 255};
const Pixel BLACK = {0, 0, 0, 255};

class SpriteGL : public RendererGLRig {
protected:
    // A 4 by 2 texture, red in its left half and blue in its right, sampled
    // without blending.
    static std::shared_ptr<prism::Texture> halves() {
        kiln::api::buffers::Uint8Array pixels(4 * 2 * 4);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const int at = (y * 4 + x) * 4;
                pixels[at] = x < 2 ? 255 : 0;
                pixels[at + 2] = x < 2 ? 0 : 255;
                pixels[at + 3] = 255;
            }
        return zoro::resource::Resource::make<prism::Texture>(Dynamic::map({{"id", "halves.png"},
                                                                            {"width", 4},
                                                                            {"height", 2},
                                                                            {"pixels", Dynamic(pixels.view())},
                                                                            {"filter_min", 9728},
                                                                            {"filter_mag", 9728}}));
    }
    void draw() {
        renderer->process();
        glFinish();
    }
};

}  // namespace

TEST_F(SpriteGL, DrawnAroundItsPositionAsItsTransformSays) {
    auto parent = zoro::Entity::create<zoro::Entity>(
        Dynamic::map({{"no_scene", true}, {"pos", Dynamic(std::make_shared<Vector>(12, 0))}}));
    // 16 by 8 centred on (20, 32) inside the parent: x 24..40, y 28..36 on screen.
    auto sprite = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"texture", Dynamic(halves())},
                                                                   {"size", Dynamic(std::make_shared<Vector>(16, 8))},
                                                                   {"pos", Dynamic(std::make_shared<Vector>(20, 32))},
                                                                   {"parent", Dynamic(parent)}}));
    draw();
    EXPECT_EQ(pixel(26, 32), RED);
    EXPECT_EQ(pixel(38, 32), BLUE);
    EXPECT_EQ(pixel(22, 32), BLACK) << "left of the sprite";
    EXPECT_EQ(pixel(32, 26), BLACK) << "above the sprite";

    sprite->set_flipx(true);
    draw();
    EXPECT_EQ(pixel(26, 32), BLUE) << "mirrored";
    EXPECT_EQ(pixel(38, 32), RED);

    // A quarter turn about the centre stands the sprite upright: x 28..36, y 24..40.
    sprite->set_rotation_z(90);
    draw();
    EXPECT_EQ(pixel(26, 32), BLACK);
    EXPECT_EQ(pixel(32, 38), RED) << "local +x turns to screen +y (down)";
    EXPECT_EQ(pixel(32, 26), BLUE);

    parent->destroy();
    draw();
    EXPECT_EQ(pixel(32, 26), BLACK) << "gone with its parent";
    EXPECT_EQ(pixel(32, 38), BLACK);
}

// A stretched nine-slice panel on a real GL context (Mesa under Xvfb): each
// of the nine parts of the texture shows where its quad was laid out.

#include "prism/gl/RendererGLRig.h"

#include <memory>
#include <string>

#include "kiln/common/buffers/TypedArray.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "zoro/NineSlice.h"
#include "zoro_support/resource/Resource.h"

using base::Dynamic;

namespace {

using Pixel = RendererGLRig::Pixel;

// The colour of the texture's block (col, row) of a 3 by 3 grid.
Pixel block(int col, int row) {
    const int k = row * 3 + col;
    return {20 + k * 25, 200 - k * 20, (k % 2) * 255, 255};
}

class NineSliceGL : public RendererGLRig {
protected:
    // A 6 by 6 texture of 2 by 2 blocks, sampled without filtering.
    std::shared_ptr<prism::Texture> grid() {
        kiln::api::buffers::Uint8Array pixels(6 * 6 * 4);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const Pixel c = block(x / 2, y / 2);
                for (int i = 0; i < 4; ++i) pixels[(y * 6 + x) * 4 + i] = static_cast<unsigned char>(c[i]);
            }
        return zoro::resource::Resource::make<prism::Texture>(Dynamic::map({{"id", "grid.png"},
                                                                            {"width", 6},
                                                                            {"height", 6},
                                                                            {"pixels", Dynamic(pixels.view())},
                                                                            {"filter_min", 9728},
                                                                            {"filter_mag", 9728}}));
    }
};

}  // namespace

TEST_F(NineSliceGL, EachPartOfTheTextureShowsInItsPlaceOnAStretchedPanel) {
    auto panel = zoro::Entity::create<zoro::NineSlice>(
        Dynamic::map({{"texture", grid()}, {"left", 2}, {"right", 2}, {"top", 2}, {"bottom", 2}}));
    panel->create(std::make_shared<prism::Vector>(2, 2), 60, 40);  // covers x 2..62, y 2..42
    renderer->process();
    glFinish();
    const int xs[3] = {3, 32, 61};  // inside the left border, the middle, the right border
    const int ys[3] = {3, 22, 41};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(pixel(xs[col], ys[row]), block(col, row)) << "part " << col << ", " << row;
    EXPECT_EQ(pixel(1, 1), (Pixel{0, 0, 0, 255})) << "outside the panel";
    EXPECT_EQ(pixel(32, 50), (Pixel{0, 0, 0, 255})) << "below the panel";

    panel->set_size(std::make_shared<prism::Vector>(30, 30));  // now x 2..32, y 2..32
    renderer->process();
    glFinish();
    EXPECT_EQ(pixel(31, 31), block(2, 2)) << "the bottom-right corner moved";
    EXPECT_EQ(pixel(17, 17), block(1, 1));
    EXPECT_EQ(pixel(45, 17), (Pixel{0, 0, 0, 255})) << "beyond the smaller panel";
    panel->destroy();
}

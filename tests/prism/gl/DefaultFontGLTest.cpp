// The default font compiled into the program, drawn as a distance field
// through the renderer's bitmap-font shader on a real GL context: a glyph's
// stroke is filled and the padding round it stays clear.

#include "RendererGLRig.h"

#include "kiln/assets/Assets.h"
#include "kiln/assets/decoders/Image.h"
#include "kiln/assets/native/NativeAssets.h"
#include "kiln/common/buffers/TypedArray.h"
#include "prism/BitmapFont.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro/Compiled.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"

using base::Dynamic;

namespace {

// Adds nothing to the rig. The separate name gives these tests their own suite, and the rig's
// check on its window lets that suite reuse a window and context made earlier in the process.
class DefaultFontGL : public RendererGLRig {};

}  // namespace

// The sample points are worked out from the font's own description, so they follow the glyph's box
// if the compiled-in font is replaced.
TEST_F(DefaultFontGL, AGlyphFillsItsStrokeAndLeavesItsPaddingClear) {
    const std::string* description = zoro::compiled::text("default.fnt");
    const std::string* png = zoro::compiled::text("default.png");
    ASSERT_TRUE(description && png);
    const Dynamic image =
        kiln::native::kiln_assets_image_info_from_bytes("default.png", *png, 0, static_cast<long>(png->size()), 4);
    ASSERT_TRUE(image.is_map());
    auto bytes = image.get("data").as<base::Bytes>();
    // The page is made before the font because the font takes its textures as an argument; this
    // one becomes page 0.
    auto page = zoro::resource::Resource::make<prism::Texture>(
        Dynamic::map({{"id", "zoro.font.png"},
                      {"width", image.get("width")},
                      {"height", image.get("height")},
                      {"pixels", Dynamic(kiln::api::buffers::Uint8Array::fromBytes(bytes).view())}}));
    auto font = zoro::resource::Resource::make<prism::BitmapFont>(
        Dynamic::map({{"id", "zoro.font"}, {"font_data", *description}, {"pages", Dynamic::array({Dynamic(page)})}}));

    // "I" at the font's own size: its box from the description, placed at (4, 4).
    const auto info = zoro::importers::bitmapfont::BitmapFontParser::parse(*description);
    const auto& glyph = info.chars.at('I');
    // The returned geometry is dropped at once: passing the batcher is what gets it drawn. Using
    // the font's own point size keeps the scale at 1, so the description's numbers can serve as
    // pixels below.
    prism::geometry::Geometry::create<prism::geometry::TextGeometry>(
        Dynamic::map({{"font", Dynamic(font)},
                      {"text", "I"},
                      {"point_size", info.point_size},
                      {"sdf", true},
                      {"pos", Dynamic(std::make_shared<prism::Vector>(4, 4))},
                      {"color", Dynamic(std::make_shared<prism::Color>(1, 0, 0, 1))},
                      {"batcher", Dynamic(renderer->batcher)}}));
    renderer->process();
    glFinish();

    // Fractions are cut to whole pixels. With an xoffset of 2 and a width of 9, left is 6 and
    // centre_x is 6 + 4 = 10.
    const int left = 4 + static_cast<int>(glyph.xoffset), top = 4 + static_cast<int>(glyph.yoffset);
    const int centre_x = left + static_cast<int>(glyph.width / 2), centre_y = top + static_cast<int>(glyph.height / 2);
    const Pixel stroke = pixel(centre_x, centre_y);
    // Limits instead of exact values leave room for the soft edge of a distance field. The low
    // green tells red text from white.
    EXPECT_GT(stroke[0], 200) << "the middle of the stroke";
    EXPECT_LT(stroke[1], 40);
    // One pixel inside the box, not outside it: a quad filled edge to edge would be red here, so
    // this tells a shaped glyph from a solid block.
    EXPECT_LT(pixel(left + 1, centre_y)[0], 40) << "the padding left of the stroke";
    EXPECT_LT(pixel(centre_x, top + 1)[0], 40) << "the padding above the stroke";
}

TEST_F(DefaultFontGL, ARendererGivenTheDecodedPageBuildsTheDefaultFontThatTextFallsBackTo) {
    const std::string* png = zoro::compiled::text("default.png");
    ASSERT_TRUE(png);
    const Dynamic decoded =
        kiln::native::kiln_assets_image_info_from_bytes("default.png", *png, 0, static_cast<long>(png->size()), 4);
    ASSERT_TRUE(decoded.is_map());
    auto info = std::make_shared<kiln::core::native::assets::ImageInfo>();
    info->id = "default.png";
    info->bpp = 4;
    info->width = info->width_actual = static_cast<int>(decoded.get("width").as_int());
    info->height = info->height_actual = static_cast<int>(decoded.get("height").as_int());
    info->pixels = kiln::api::buffers::Uint8Array::fromBytes(decoded.get("data").as<base::Bytes>()).view();
    // The image below is given this object's address, so it is declared first and, as locals go in
    // reverse order, destroyed after it.
    kiln::system::assets::Assets assets(nullptr);
    auto page = std::make_shared<kiln::system::assets::AssetImage>(&assets, std::string("default.png"), info);

    // The start-up hands the renderer the decoded page; the description is compiled in.
    auto own = std::make_shared<prism::Renderer>(nullptr, Dynamic(page));
    // Text that names no font looks to the global renderer, so this one stands in for the rig's.
    // If an assertion returns early, TearDown still resets the global.
    zoro::Zoro::renderer = own;
    own->init();
    ASSERT_TRUE(own->font && own->font->info) << "the default font is built";
    EXPECT_TRUE(own->font->info->chars.count('I'));
    EXPECT_EQ(own->font->page(0), own->font_texture);

    // Kept out of any batcher, since only its choice of font is compared and no frame is
    // processed.
    auto text = prism::geometry::Geometry::create<prism::geometry::TextGeometry>(
        Dynamic::map({{"text", "I"}, {"no_batcher_add", true}}));
    EXPECT_EQ(text->font, own->font) << "text that names no font takes the default one";
    // TearDown empties only the rig's batcher, so this renderer's is emptied here, while it is
    // still the global one.
    own->batcher->empty();
    zoro::Zoro::renderer = renderer;
}

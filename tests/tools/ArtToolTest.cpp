// The atlas tool: a small sheet rendered by librsvg comes out as a page whose
// frames show their own pixels, with a description that lists each frame's
// place, origin and the words its texts print.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>
#include "base/Bytes.h"
#include "base/Dynamic.h"
#include "common/Image.h"
#include "kiln/assets/decoders/Image.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct ToolRun {
    int status = 0;
    std::string errors;
};

// Runs the tool on a folder holding one sheet, "test.svg".
ToolRun draw(const fs::path& dir, const std::string& sheet) {
    fs::remove_all(dir);
    assettools::write_text(dir / "in" / "test.svg", sheet);
    const std::string command = std::string("'") + KESTLUND_ART_TOOL + "' '" + (dir / "in").string() + "' '" +
                                (dir / "out").string() + "' 2>'" + (dir / "errors").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, assettools::read_text(dir / "errors")};
}

const char* const kHead =
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kestlund:atlas' width='200' height='100' "
    "k:page-width='128'>";

TEST(ArtTool, RendersAFrameWithItsPixelsAndItsWords) {
    const fs::path dir = fs::temp_directory_path() / ("kestlund-art-test-" + std::to_string(::getpid()));
    const ToolRun run = draw(dir, std::string(kHead) +
                                      // Drawn beyond its frame: the frame shows only what lies within it.
                                      "<svg k:frame='card' x='10' y='20' width='60' height='40' k:origin='3 4' "
                                      "k:polygons='card.txt'>"
                                      "<rect x='-20' y='-20' width='200' height='200' fill='#204080'/>"
                                      "<text x='4' y='16' font-family='DejaVu Sans' font-size='12' fill='#ffffff'>"
                                      "<tspan x='4'>Kest</tspan><tspan x='4' dy='14'>lund  in</tspan></text>"
                                      "</svg>"
                                      "<svg k:frame='dot' x='100' y='0' width='8' height='8'>"
                                      "<circle cx='4' cy='4' r='3' fill='#ff0000'/></svg>"
                                      "</svg>");
    ASSERT_EQ(run.status, 0) << run.errors;

    const json description = json::parse(assettools::read_text(dir / "out/assets/textures/packs/test.json"));
    const json* card = nullptr;
    const json* dot = nullptr;
    for (const auto& f : description["frames"]) {
        if (f["filename"] == "card.png") card = &f;
        if (f["filename"] == "dot.png") dot = &f;
    }
    ASSERT_TRUE(card && dot);
    EXPECT_EQ((*card)["spriteSourceSize"], json({{"x", 3}, {"y", 4}, {"w", 60}, {"h", 40}}));
    EXPECT_EQ((*card)["sourceSize"], json({{"w", 63}, {"h", 44}}));
    EXPECT_EQ(description["meta"]["size"]["w"], 128);

    // Its one text: both lines, where the ink lies, and capitals of the face
    // at 12 pixels (DejaVu Sans's "H" is 0.73 em tall).
    ASSERT_EQ((*card)["words"].size(), 1u);
    const json& w = (*card)["words"][0];
    EXPECT_EQ(w["text"], "Kest\nlund in");
    EXPECT_NEAR(w["cap"].get<double>(), 8.75, 0.5);
    EXPECT_GE(w["x"].get<int>(), 4);
    EXPECT_LE(w["x"].get<int>(), 6);
    EXPECT_NEAR(w["y"].get<double>(), 16 - 8.75, 1.5);
    EXPECT_NEAR(w["y"].get<double>() + w["h"].get<double>(), 30, 1.5);  // the second baseline
    EXPECT_FALSE(dot->contains("words"));

    // Decoded as the platform decodes a texture: four bytes a pixel.
    const std::string png = assettools::read_text(dir / "out/assets/textures/packs/test.png");
    const base::Dynamic info =
        kiln::native::kiln_assets_image_info_from_bytes("test", png, 0, static_cast<long>(png.size()), 4);
    ASSERT_TRUE(info.is_map());
    const int width = static_cast<int>(info.get("width").as_int());
    const std::string pixels = info.get("data").as<base::Bytes>()->to_string();
    const auto at = [&](const json& frame, int x, int y) {
        const int px = frame["frame"]["x"].get<int>() + x, py = frame["frame"]["y"].get<int>() + y;
        const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + px) * 4;
        std::string out;
        for (std::size_t k = 0; k < 4; ++k)
            out += (k ? "," : "") + std::to_string(static_cast<unsigned char>(pixels[i + k]));
        return out;
    };
    EXPECT_EQ(at(*card, 0, 0), "32,64,128,255");
    EXPECT_EQ(at(*card, 59, 39), "32,64,128,255");
    EXPECT_EQ(at(*dot, 4, 4), "255,0,0,255");
    EXPECT_EQ(at(*dot, 0, 0).substr(at(*dot, 0, 0).rfind(',')), ",0");
    // The card's blue stops at its edge: the pixel right of it, between the
    // frames on the page, is not the card's.
    EXPECT_NE(at(*card, 60, 0), "32,64,128,255");

    EXPECT_EQ(assettools::read_text(dir / "out/assets/polygons/card.txt"),
              "[{\"x\":0,\"y\":0},{\"x\":60,\"y\":0},{\"x\":60,\"y\":40},{\"x\":0,\"y\":40}]\n");
    fs::remove_all(dir);
}

// A sheet the tool cannot draw as meant stops the build with a message that
// names it, rather than drawing something else.
TEST(ArtTool, RefusesSheetsItCannotDrawAsMeant) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<svg k:frame='a' x='0' y='0' width='8' height='8'><text font-family='No Such Face' font-size='9'>A</text>"
         "</svg>",
         "the face \"No Such Face\" is not installed"},
        {"<svg k:frame='a' x='0' y='0' width='8' height='8'/><svg k:frame='a' x='10' y='0' width='8' height='8'/>",
         "two frames are named \"a\""},
        {"<svg k:frame='a' x='190' y='0' width='20' height='8'/>", "does not lie within the sheet"},
        {"<svg k:frame='a' x='0' y='0' width='8' height='8' k:polygons='../x.txt'/>", "must stay below"},
        {"<rect width='5' height='5'/>", "no frame"},
        // Words that a face too wide runs past the frame's right edge would
        // be drawn cut off.
        {"<svg k:frame='a' x='0' y='0' width='40' height='12'><text x='2' y='10' font-family='DejaVu Sans' "
         "font-size='9'>Kestlund Clarion</text></svg>",
         "frame \"a\": the words \"Kestlund Clarion\" reach past its edge"},
    };
    const fs::path dir = fs::temp_directory_path() / ("kestlund-art-refuse-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const ToolRun run = draw(dir, std::string(kHead) + c.body + "</svg>");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("test.svg"), std::string::npos) << run.errors;
    }
    fs::remove_all(dir);
}

}  // namespace

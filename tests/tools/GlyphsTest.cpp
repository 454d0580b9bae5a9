// The asset tools' glyphs: the smallest text painted into the art must keep
// the strokes that tell its letters apart.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/Glyphs.h"

namespace {

// Ink of the "r"'s arm: the top two rows right of its stem (the column with
// the most ink), in coverage units (255 a full pixel).
int armInk(const assettools::Glyph& g) {
    int stem = 0, most = -1;
    for (int x = 0; x < g.width; ++x) {
        int ink = 0;
        for (int y = 0; y < g.height; ++y) ink += g.at(x, y);
        if (ink > most) most = ink, stem = x;
    }
    int arm = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = stem + 1; x < g.width; ++x) arm += g.at(x, y);
    return arm;
}

TEST(Glyphs, ASmallSerifRKeepsItsArm) {
    // The sizes the art paints its serif captions at; at seven pixels the
    // face's own hinting left the arm under half a pixel of ink, an "r" read
    // as a dotless "i".
    for (int size : {7, 8, 10}) {
        SCOPED_TRACE(size);
        const assettools::Face face("DejaVuSerif.ttf", size);
        EXPECT_GE(armInk(face.glyph('r')), 200);
    }
}

TEST(Glyphs, FacesAreFoundByFileInTheFontFolders) {
    // The period faces lie in their own packages' folders, OpenType and
    // TrueType alike.
    for (const char* file :
         {"DejaVuSans.ttf", "LinLibertine_R.otf", "EBGaramond12-Regular.otf", "OldStandard-Bold.ttf"}) {
        SCOPED_TRACE(file);
        const assettools::Face face(file, 16);
        EXPECT_TRUE(face.has('g'));
        EXPECT_GT(face.glyph('g').advance, 4);
    }
    // A face no package holds names the folders searched; a path is refused
    // before any is searched.
    try {
        const assettools::Face missing("NoSuchFace.ttf", 16);
        ADD_FAILURE() << "a missing face was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/usr/share/fonts/truetype/fonts-oldstandard"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(assettools::Face("../dejavu/DejaVuSans.ttf", 16), std::runtime_error);
}

}  // namespace

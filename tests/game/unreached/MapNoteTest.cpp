// The handwritten sales number on a map sprite.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "../DistributionSupport.h"
#include "game/components/DeskEvents.h"
#include "game/unreached/MapNote.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"

namespace {

using base::Dynamic;
using distributiontest::DistributionFixture;
using game::components::fireOn;
using game::components::MapNote;

// Hangs a MapNote with a given sales number on a sprite and checks the text it makes. Nothing
// exists until the host's _init() runs: that call builds the text and starts listening for "show"
// and "hide". Adding a note therefore succeeds even where it cannot work, and the error comes at
// init.
struct MapNoteTest : DistributionFixture {
    std::shared_ptr<zoro::Sprite> sprite(const std::string& name) {
        return zoro::Entity::create<zoro::Sprite>(
            opts(Dynamic::map({{"name", name}, {"depth", 7}, {"texture", texture("note.png", 64, 64)}})));
    }
    std::shared_ptr<MapNote> note(const std::shared_ptr<zoro::Entity>& host, int sold) {
        auto n = std::make_shared<MapNote>(sold, 0.5);
        host->add(n);
        return n;
    }
};

TEST_F(MapNoteTest, TheNoteWritesItsNumberRightAlignedInItsBoxAndStartsHidden) {
    struct Case {
        int sold;
        const char* text;
    };
    // Zero and a negative number are written as they are, not left blank or cut off at 0.
    for (const Case c : {Case{1520, "1520"}, Case{0, "0"}, Case{-3, "-3"}}) {
        const auto host = sprite("note_" + std::string(c.text));
        const auto n = note(host, c.sold);
        host->_init();
        const auto& text = n->salesText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->get_text(), c.text);
        EXPECT_EQ(text->get_name(), n->name + "_sales_text");
        EXPECT_FALSE(text->get_visible() || text->get_active());
        EXPECT_EQ(text->get_align(), 1);
        EXPECT_EQ(text->get_align_vertical(), 4);
        // The box's right edge is what right-aligned text hangs on: 56 is 8 short of the texture's
        // width of 64.
        EXPECT_EQ(text->get_bounds()->x + text->get_bounds()->w, 56);
        // One above the host's depth of 7, so the number is not hidden behind its note.
        EXPECT_EQ(text->get_depth(), 8);
        EXPECT_EQ(text->get_transform()->get_parent(), host->get_transform());
    }
}

TEST_F(MapNoteTest, ShowAndHideOnTheEntitysBusAreNotCounted) {
    const auto host = sprite("note");
    const auto n = note(host, 12);
    fireOn(host, "show");  // nothing listens yet
    host->_init();
    const auto& text = n->salesText();
    // The earlier "show" is lost, not saved up for init.
    EXPECT_FALSE(text->get_visible());
    fireOn(host, "hide");
    fireOn(host, "hide");
    // One show must undo two hides. A counter would still be one hide short here.
    fireOn(host, "show");
    EXPECT_TRUE(text->get_visible() && text->get_active());
    fireOn(host, "hide");
    EXPECT_FALSE(text->get_visible() || text->get_active());
}

TEST_F(MapNoteTest, ANoteNeedsASpriteAndItsFont) {
    const auto plain = zoro::Entity::create(opts(Dynamic::map({{"name", "plain"}})));
    note(plain, 1);
    // The plain entity has no sprite to write on, and the failure comes from init, not from adding
    // the note.
    EXPECT_THROW(plain->_init(), std::runtime_error);

    // Clears both the parcels and the engine's resources, so the font cannot be found in either.
    game::ParcelManager::Reset();
    zoro::Zoro::resources = std::make_shared<zoro::Resources>();
    const auto host = sprite("fontless");
    note(host, 1);
    try {
        host->_init();
        // By default FAIL() returns from the test and does not throw, so the catch below cannot
        // swallow it.
        FAIL() << "no font";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The font handwritten_2 is not loaded");
    }
}

}  // namespace

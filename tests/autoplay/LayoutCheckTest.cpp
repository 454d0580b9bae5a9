// The play-throughs' text check on boxes laid out by hand in a 960 x 540
// window: what overlaps, what only touches, what lies inside, partly or wholly
// outside, and what is drawn too small to read, for texts and for the words
// of sprites' art alike; and what lies over a button's words.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/LayoutCheck.h"

namespace {

using game::autoplay::checkLayout;
using game::autoplay::LayoutBox;
using game::autoplay::LayoutCheck;

// The default cap height of 12 keeps a box out of the small count, since the cases below put the
// limit at 7: a cap of 6.9 counts as small and 7 does not.
LayoutBox text(const std::string& name, double left, double top, double right, double bottom, double cap = 12) {
    return {name, left, top, right, bottom, cap, false};
}

// A cap of 0 goes with the caption flag. Captions are not counted as texts and two of them may
// overlap without a fault, but a text or a piece of art over one is counted, as the case with SEND
// at 80 to 200 under a text ending at 100 shows.
LayoutBox caption(const std::string& name, double left, double top, double right, double bottom) {
    return {name, left, top, right, bottom, 0, true};
}

// Words drawn into a sprite's art.
LayoutBox art(const std::string& name, double left, double top, double right, double bottom, double cap = 12) {
    // The last flag marks the words as art. They count as a text and can be overlapping, outside
    // or small like one, but the object number changes which overlaps are faults.
    return {name, left, top, right, bottom, cap, false, true};
}

// Words drawn into a button's art.
LayoutBox buttonWords(const std::string& name, double left, double top, double right, double bottom) {
    // Starts from art, so the words still count as a text with a cap of 12. The button flag is
    // what makes a picture of another object drawn over them a fault; the same picture over a
    // card's words is none.
    LayoutBox box = art(name, left, top, right, bottom);
    box.button = true;
    return box;
}

// A picture drawn without words of its own: a card, a folder, a backdrop.
LayoutBox picture(const std::string& name, double left, double top, double right, double bottom) {
    // The members not listed take their defaults. A picture adds nothing to the text count,
    // whatever it covers.
    LayoutBox box{name, left, top, right, bottom};
    box.picture = true;
    return box;
}

// A button's own picture, which the player presses.
LayoutBox buttonPicture(const std::string& name, double left, double top, double right, double bottom) {
    // With both flags set, the picture itself is checked against the top and bottom edges of the
    // window, though it holds no words and leaves the text count alone.
    LayoutBox box = picture(name, left, top, right, bottom);
    box.button = true;
    return box;
}

// The box as part of the object numbered so.
LayoutBox of(LayoutBox box, std::uintptr_t object) {
    // The box is taken by value, so numbering it does not touch the caller's box. Boxes with the
    // same number belong together: a button's words on their own picture are no fault.
    box.object = object;
    return box;
}

// The counts are of boxes, not of pairs. In "one over two", a overlaps b and a overlaps c, which
// is two pairs but three boxes, so overlapping is 3.
struct Case {
    const char* what;
    // The order matters, because later boxes are drawn over earlier ones. The desk listed before
    // SEND lies beneath its words and is no fault, while paper_3 listed after SEND covers it from
    // 890 to 898 and is one.
    std::vector<LayoutBox> boxes;
    int texts, overlapping, outside, small;
};

// Each row isolates one rule, and the last one checks that the counts add up independently: a
// begins at -5, has a cap of 4 and runs into b, which gives two overlapping, one outside and one
// small.
TEST(LayoutCheck, CountsEachKindOfFault) {
    // Neighbouring rows differ in one condition. An overlap of 0.3 pixels (99.7 against 100) is
    // forgiven, while a right edge at 961.5 is outside. Art under another object's text is no
    // fault, yet two plain texts of different objects are. A button may cross a side edge, as the
    // tab from -90 to 38 does, but not the bottom: 576 against 540 counts as outside. Boxes wholly
    // outside are not counted at all.
    const std::vector<Case> cases = {
        {"apart", {text("a", 10, 10, 100, 30), text("b", 10, 40, 100, 60)}, 2, 0, 0, 0},
        {"overlapping", {text("a", 10, 10, 100, 30), text("b", 50, 20, 150, 40)}, 2, 2, 0, 0},
        {"touching edges",
         {text("a", 10, 10, 100, 30), text("b", 100, 10, 200, 30), text("c", 10, 30, 100, 50)},
         3,
         0,
         0,
         0},
        {"within a rounding pixel", {text("a", 10, 10, 100, 30), text("b", 99.7, 10, 200, 30)}, 2, 0, 0, 0},
        {"inside another", {text("a", 10, 10, 300, 100), text("b", 50, 40, 80, 60)}, 2, 2, 0, 0},
        {"one over two",
         {text("a", 10, 10, 300, 30), text("b", 20, 20, 40, 40), text("c", 200, 20, 240, 40)},
         3,
         3,
         0,
         0},
        {"over a caption", {text("a", 10, 10, 100, 30), caption("SEND", 80, 0, 200, 50)}, 1, 1, 0, 0},
        {"captions alone", {caption("MAP", 10, 10, 100, 30), caption("SEND", 50, 10, 150, 30)}, 0, 0, 0, 0},
        {"art over the words of other art",
         {art("SOUTH", 216, 432, 284, 446), art("The whole bar is", 178, 420, 316, 452)},
         2,
         2,
         0,
         0},
        {"art beside a text and a caption",
         {art("SOUTH", 216, 432, 284, 446), text("a", 284, 432, 400, 446), caption("MAP", 100, 446, 216, 500)},
         2,
         0,
         0,
         0},
        {"art of one object under a text and art of another",
         {of(art("HAND", 609, 36, 661, 64), 1), of(text("BREAD RISES", 500, 50, 800, 70), 2),
          of(art("Force", 620, 30, 660, 48), 2)},
         3,
         0,
         0,
         0},
        {"texts of two objects", {of(text("a", 10, 10, 100, 30), 1), of(text("b", 50, 20, 150, 40), 2)}, 2, 2, 0, 0},
        {"a card drawn over a button's words",
         {of(buttonWords("SEND", 890, 120, 940, 175), 1), of(picture("paper_3", 780, 124, 898, 236), 2)},
         1,
         1,
         0,
         0},
        {"a card's headline over a button's words",
         {of(buttonWords("SEND", 890, 120, 940, 175), 1), of(text("Tessel Mills", 782, 136, 898, 174), 2)},
         2,
         2,
         0,
         0},
        {"a button's words over the desk, on their own picture, beside a card",
         {of(picture("desk", 0, 0, 960, 540), 3), of(picture("send_to_print", 884, 102, 1012, 162), 1),
          of(buttonWords("SEND", 890, 104, 940, 158), 1), of(picture("paper_3", 732, 124, 852, 236), 2)},
         1,
         0,
         0,
         0},
        {"a card drawn over another card's words",
         {of(art("SOUTH", 216, 432, 284, 446), 1), of(picture("note", 178, 420, 316, 452), 2)},
         1,
         0,
         0,
         0},
        {"art over a caption, partly off the bottom and small",
         {art("sold", 10, 530, 40, 545, 6), caption("SEND", 0, 500, 100, 540)},
         1,
         1,
         1,
         1},
        {"a button sunk half below the bottom edge, its words clear of it",
         {of(buttonPicture("send_to_stores", 348, 498, 476, 576), 1),
          of(buttonWords("TO THE STORES", 352, 508, 472, 530), 1)},
         1,
         0,
         1,
         0},
        {"a button past the top edge", {of(buttonPicture("send_to_print", 800, -4, 928, 56), 1)}, 0, 0, 1, 0},
        {"a button whole on the window's bottom edge",
         {of(buttonPicture("send_to_stores", 348, 492, 476, 540), 1),
          of(buttonWords("TO THE STORES", 352, 500, 472, 522), 1)},
         1,
         0,
         0,
         0},
        {"a tab sliding in from a side edge, its words on the strip shown",
         {of(buttonPicture("distribution_button", -90, 400, 38, 480), 1), of(buttonWords("MAP", 0, 404, 38, 476), 1),
          of(buttonPicture("layout_button", 830, 480, 998, 520), 2),
          of(buttonWords("To the layout", 834, 488, 958, 512), 2)},
         2,
         0,
         0,
         0},
        {"a button's picture wholly outside", {of(buttonPicture("send_to_stores", 348, 560, 476, 640), 1)}, 0, 0, 0, 0},
        {"filling the window", {text("a", 0, 0, 960, 540)}, 1, 0, 0, 0},
        {"partly off the left", {text("a", -20, 10, 100, 30)}, 1, 0, 1, 0},
        {"partly off the bottom", {text("a", 10, 530, 100, 560)}, 1, 0, 1, 0},
        {"partly off the right", {text("a", 900, 10, 961.5, 30)}, 1, 0, 1, 0},
        {"wholly outside", {text("a", -200, 10, -100, 30), text("b", 10, 600, 100, 620)}, 0, 0, 0, 0},
        {"too small", {text("a", 10, 10, 100, 30, 6.9), text("b", 10, 40, 100, 60, 7)}, 2, 0, 0, 1},
        {"all at once", {text("a", -5, 10, 100, 30, 4), text("b", 50, 20, 150, 40)}, 2, 2, 1, 1},
    };
    for (const auto& c : cases) {
        // Edges lying exactly on 0, 960 or 540 are still inside, as the row that fills the window
        // needs.
        const auto f = checkLayout(c.boxes, 960, 540);
        // EXPECT rather than ASSERT lets the other counts and the later rows report too, and
        // c.what names the row that failed.
        EXPECT_EQ(f.texts, c.texts) << c.what;
        EXPECT_EQ(f.overlapping, c.overlapping) << c.what;
        EXPECT_EQ(f.outside, c.outside) << c.what;
        EXPECT_EQ(f.small, c.small) << c.what;
        // The sum is taken before the comparison, and as no count is negative it is 0 only when
        // all three are. The number of texts has no say in it.
        EXPECT_EQ(f.clean(), c.overlapping + c.outside + c.small == 0) << c.what;
    }
}

// One box set yields one fault of each kind: the first two boxes share the area from 50 to 100
// across and 20 to 30 down, the second has a cap of 5, and the third ends at 980 in a window 960
// wide.
TEST(LayoutCheck, NamesTheTextsOfEachFault) {
    const auto f = checkLayout({text("WEEK 1", 10, 10, 100, 30), text("- 5 WEEKS LEFT -", 50, 20, 150, 40, 5),
                                text("until", 940, 500, 980, 520)},
                               960, 540);
    // The whole list is compared, so the wording, the order of the notes and the single decimal of
    // the cap height are all fixed here. An overlapping pair gives one note naming both texts,
    // although it adds two to the overlapping count.
    const std::vector<std::string> expected = {"overlap 'WEEK 1' / '- 5 WEEKS LEFT -'",
                                               "small '- 5 WEEKS LEFT -' 5.0px", "outside 'until'"};
    EXPECT_EQ(f.notes, expected);
}

// A shot taken with no renderer set up must neither fail nor add anything, so the summary still
// reads as four zeros.
TEST(LayoutCheck, SumsTheRunWithoutARenderer) {
    LayoutCheck check;
    check.shot("001-menu", 960, 540);
    EXPECT_EQ(check.summary(), "layout: 0 texts over the run, 0 overlapping, 0 outside the window, 0 too small");
}

}  // namespace

#pragma once
// The scripted player's text check: at each screenshot it lists every text
// drawn in that frame with its box in window pixels and counts the faults a
// reader would meet: a text over another text or a button's caption, a text
// partly outside the window, and a text whose capitals are drawn less than
// `MIN_CAP_PIXELS` window pixels tall. Words drawn into a sprite's art (the
// atlas lists them with their frame) are texts like any other. Each
// screenshot prints a line a text,
//   layout: <shot>: text '<first line>' at <x>,<y> <w>x<h> caps <c>px
// ("art" instead of "text" for words of the art)
// and then one line
//   layout: <shot>: <n> texts, <k> overlapping, <l> outside, <s> too small
// naming the texts of each fault; the end of the run one line with the sums.

#include <cstdint>
#include <string>
#include <vector>

namespace prism::geometry {
class Geometry;
}

namespace game::autoplay {

// A box in window pixels, y downwards; right and bottom lie past the last
// pixel covered.
struct LayoutBox {
    std::string name;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    // The height of the text's capital letters in window pixels.
    double cap = 0;
    // A button's caption drawn into its art: it takes part in overlaps as
    // the texts' partner only, and is neither a text nor measured.
    bool caption = false;
    // Words drawn into the art of a sprite's atlas frame, not a text geometry.
    bool art = false;
    // The object the box belongs to (the root of the transforms it hangs
    // from; 0 for none). Words of art count against the texts and art of
    // their own object only: one object lying on another hides the lower
    // one's picture, words and all, as papers on a desk do, while an object's
    // own parts and notes are laid out to leave each other readable.
    std::uintptr_t object = 0;
    // Words of a button's art: the player reads them to press it. No other
    // object may lie over them, so they count against the texts and art of
    // every object, and against the pictures of others drawn over them.
    bool button = false;
    // A picture another object draws (a textured or coloured geometry with
    // no words of its own reckoned here): neither a text nor measured, it
    // counts only where it is drawn over a button's words. A button's own
    // picture (`button` set too) is outside when the window's top or bottom
    // edge cuts it.
    bool picture = false;
};

struct LayoutFaults {
    int texts = 0;
    int overlapping = 0;
    int outside = 0;
    int small = 0;
    // One entry a fault: "overlap 'a' / 'b'", "outside 'a'", "small 'a' 5.0px".
    std::vector<std::string> notes;
    bool clean() const { return overlapping == 0 && outside == 0 && small == 0; }
};

// Capitals shorter than this many window pixels cannot be read.
constexpr double MIN_CAP_PIXELS = 7;

// Whether a run whose text check found any fault fails: every screen of the
// play-throughs reads cleanly, so one fault fails the run.
constexpr bool FAULTS_FAIL_RUN = true;

// The faults of one frame's boxes in a window of the given size, the boxes
// in the order they are drawn. Boxes that only touch do not overlap, nor do
// words of art and a box of another object unless one of them is a button's;
// a picture overlaps only the button words of another object drawn before it;
// a text overlapping several others counts once; a box wholly outside the
// window is not seen and not counted at all; a button's picture that shows
// but runs past the top or bottom edge counts as outside.
LayoutFaults checkLayout(const std::vector<LayoutBox>& boxes, int width, int height);

// The words of the loaded atlas page a textured geometry shows, as far as it
// shows them, in window pixels; none for any other geometry.
std::vector<LayoutBox> artWords(const prism::geometry::Geometry& g);

// The texts the renderer's batchers draw in the frame now, in window pixels
// and drawing order: the text geometries, the words of the atlas frames the
// textured geometries show (as far as they show them; a button's marked so)
// and the pictures of the other geometries.
std::vector<LayoutBox> drawnTexts();

class LayoutCheck {
public:
    // Checks the frame just drawn and prints the shot's line.
    void shot(const std::string& label, int width, int height);
    // "layout: <N> texts over the run, <K> overlapping, <L> outside the
    // window, <S> too small".
    std::string summary() const;
    const LayoutFaults& total() const { return m_total; }

    // The run's one check; it prints its summary when the engine closes.
    static LayoutCheck& run();

private:
    LayoutFaults m_total;
};

}  // namespace game::autoplay

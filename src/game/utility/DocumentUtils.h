#pragma once
// Text helpers of the paper documents: word wrap into a width, a crisp
// (unfiltered) bitmap font by name, and the alignment words.
//
// The wraps only turn separating blanks into line breaks: they never cut a
// word, never limit the number of lines and never look at a height. Words are
// the pieces between single blanks (two blanks in a row give an empty word);
// a candidate line is measured as its widest "\n"-separated piece, and it
// overflows only when strictly wider than the limit. A null font means the
// renderer's default font.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "prism/Vector.h"

namespace prism {
class BitmapFont;
class Rectangle;
}  // namespace prism

namespace game::utility {

class DocumentUtils {
public:
    static inline const std::string m_fontPath = "assets/fonts/";

    // "Center" 2, "Right" 1, anything else 0 (left). Case-sensitive.
    static int stringToAlignment(const std::string& name);
    // "Left" (0, 5), "Center" (-10, 5), "Right" (20, 5), anything else (0, 0).
    static prism::Vector stringToAlignmentOffset(const std::string& name);
    // The loaded font of that name, its pages sampled for text;
    // null when no font of that name is loaded.
    static std::shared_ptr<prism::BitmapFont> stringToFont(const std::string& name);

    // The whole text so far is measured for each word, so once any line is
    // wider than the bounds every later word starts a line of its own. Lines
    // after a break begin with `prefix`.
    static std::string wrapTextToBounds(const std::string& text, const prism::Rectangle& bounds, int point_size,
                                        const std::shared_ptr<prism::BitmapFont>& font,
                                        const std::optional<std::string>& prefix = std::nullopt);
    // Only the current line is measured. An empty text gives one empty line.
    static std::vector<std::string> wrapTextToBoundsArray(const std::string& text, int width, int point_size,
                                                          const std::shared_ptr<prism::BitmapFont>& font);
};

}  // namespace game::utility

/*
 * Wraps text by measuring candidate lines in a bitmap font, and turns alignment and font names
 * into values. Both wraps split the text at blanks, add one word at a time and break before the
 * word that would overflow. One returns a single string and compares the widest line so far with
 * the limit; the other returns a list and looks only at the line being built.
 */
#include "game/utility/DocumentUtils.h"

#include <algorithm>

#include "game/ParcelManager.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Texture.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro/Zoro.h"

namespace game::utility {

namespace {

// The result has at least one piece, even for an empty text, so callers may use front() and back()
// unchecked. Cutting "a  b" at blanks gives "a", "" and "b".
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto cut = text.find(at, start);
        pieces.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) return pieces;
        start = cut + 1;
    }
}

// Measures candidates in one font; without any font every width is 0.
class Measure {
public:
    Measure(const std::shared_ptr<prism::BitmapFont>& font, int point_size)
        : font_(font                   ? font
                : zoro::Zoro::renderer ? zoro::Zoro::renderer->font
                                       : nullptr),
          size_(point_size) {}

    double width(const std::string& candidate) const {
        double widest = 0;
        // With every width 0, no word overflows a limit of 0 or more and no break is added.
        if (!font_) return widest;
        for (const std::string& piece : split(candidate, '\n'))
            widest = std::max(widest, font_->width_of_line(piece, size_, 0));
        return widest;
    }

private:
    std::shared_ptr<prism::BitmapFont> font_;
    double size_;
};

}  // namespace

int DocumentUtils::stringToAlignment(const std::string& name) {
    if (name == "Center") return prism::geometry::TextAlignment::center;
    if (name == "Right") return prism::geometry::TextAlignment::right;
    return prism::geometry::TextAlignment::left;
}

// An unknown name gets (0, 0) here, not the (0, 5) of "Left", although stringToAlignment treats
// both as left.
prism::Vector DocumentUtils::stringToAlignmentOffset(const std::string& name) {
    if (name == "Left") return prism::Vector(0, 5);
    if (name == "Center") return prism::Vector(-10, 5);
    if (name == "Right") return prism::Vector(20, 5);
    return prism::Vector(0, 0);
}

std::shared_ptr<prism::BitmapFont> DocumentUtils::stringToFont(const std::string& name) {
    return ParcelManager::findFont(name);
}

std::string DocumentUtils::wrapTextToBounds(const std::string& text, const prism::Rectangle& bounds, int point_size,
                                            const std::shared_ptr<prism::BitmapFont>& font,
                                            const std::optional<std::string>& prefix) {
    const Measure measure(font, point_size);
    const auto words = split(text, ' ');
    std::string result = words.front();
    // A candidate (the text so far and the next word) is as wide as its widest
    // line. The lines before the last one of the text so far never change, so
    // they are measured once, as they are closed (`closed`): each word costs
    // the measure of its own line, not of the whole text, and a long text
    // wraps in time that grows with its length.
    double closed = 0;
    // The last line of the text so far, still open: the next word's first piece is joined to it.
    std::string last;
    {
        const auto lines = split(result, '\n');
        // The first word can itself contain line breaks, so all its lines but the last are closed
        // before the loop starts.
        for (std::size_t j = 0; j + 1 < lines.size(); ++j) closed = std::max(closed, measure.width(lines[j]));
        last = lines.back();
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto pieces = split(words[i], '\n');
        // Only the word's first piece shares the open line. With "ab" open and the word "cd\nef",
        // the widths measured are those of "ab cd" and "ef".
        double width = std::max(closed, measure.width(last + " " + pieces.front()));
        for (std::size_t j = 1; j < pieces.size(); ++j) width = std::max(width, measure.width(pieces[j]));
        // At 10 units a character and a limit of 50, "aa bb cc" keeps "aa bb", which is exactly
        // 50, and breaks before "cc", since "aa bb cc" would be 80. After that closed is 50 and
        // last is "cc".
        if (width > bounds.w) {
            result += "\n" + prefix.value_or("") + words[i];
            // The finished line must be measured before last is overwritten. The prefix goes into
            // last as well, so it counts in the next word's width.
            closed = std::max(closed, measure.width(last));
            last = prefix.value_or("") + pieces.front();
        } else {
            result += " " + words[i];
            last += " " + pieces.front();
        }
        // Each break inside the word closes the line before it, and the word's final piece becomes
        // the open line.
        for (std::size_t j = 1; j < pieces.size(); ++j) {
            closed = std::max(closed, measure.width(last));
            last = pieces[j];
        }
    }
    return result;
}

std::vector<std::string> DocumentUtils::wrapTextToBoundsArray(const std::string& text, int width, int point_size,
                                                              const std::shared_ptr<prism::BitmapFont>& font) {
    const Measure measure(font, point_size);
    const auto words = split(text, ' ');
    std::vector<std::string> lines;
    std::string line = words.front();
    for (std::size_t i = 1; i < words.size(); ++i) {
        // A word keeps its own line breaks, so one entry of the result can hold several lines.
        const std::string candidate = line + " " + words[i];
        if (measure.width(candidate) > static_cast<double>(width)) {
            // A word too wide by itself is still kept whole: at 10 units a character and a width
            // of 30, "aaaa b" gives "aaaa" and "b".
            lines.push_back(line);
            line = words[i];
        } else {
            line = candidate;
        }
    }
    // The loop stores a line only when the next word overflows it, so the last one is still
    // pending here.
    lines.push_back(line);
    return lines;
}

}  // namespace game::utility

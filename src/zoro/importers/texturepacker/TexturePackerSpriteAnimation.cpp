/*
 * Turns the frames of a loaded atlas into Dynamic records that describe sprite animations. The
 * whole-atlas and the by-sequence route both check the atlas, start from the same blank
 * description and hand their chosen frames to one helper that converts and numbers them. The
 * sequence route first filters the frames by name with PCRE2 patterns, and the list form repeats
 * it for each name. Only the whole-atlas route sets a speed and a frame size.
 */
#include "zoro/importers/texturepacker/TexturePackerSpriteAnimation.h"

#include <cmath>
#include <stdexcept>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace zoro::importers::texturepacker {

using base::Dynamic;

namespace {

// NaN stands for a number that was absent or unreadable in the atlas; other values pass unchanged.
double or_zero(double v) { return std::isnan(v) ? 0 : v; }

std::string pcre_message(int error) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(error, buffer, sizeof buffer);
    return n < 0 ? "error " + std::to_string(error) : std::string(reinterpret_cast<const char*>(buffer));
}

// One case-insensitive pattern, searched for anywhere in a subject.
class Pattern {
public:
    explicit Pattern(const std::string& pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_CASELESS, &error,
                                  &offset, nullptr));
        if (!code_)
            throw std::runtime_error("TexturePackerSpriteAnimation:: bad sequence pattern " + pattern + " : " +
                                     pcre_message(error));
        match_.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
        if (!match_) throw std::bad_alloc();
    }

    // Each search writes into match_ despite the const, so one Pattern must not be searched from
    // two threads at once.
    bool found_in(const std::string& subject) const {
        const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                                   match_.get(), nullptr);
        // No match is an ordinary answer; other negative codes, such as a backtracking limit being
        // reached, are errors and throw.
        if (rc == PCRE2_ERROR_NOMATCH) return false;
        if (rc < 0) throw std::runtime_error("TexturePackerSpriteAnimation:: matching failed : " + pcre_message(rc));
        return true;
    }

private:
    struct CodeFree {
        void operator()(pcre2_code* c) const { pcre2_code_free(c); }
    };
    struct MatchFree {
        void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
    };
    std::unique_ptr<pcre2_code, CodeFree> code_;
    std::unique_ptr<pcre2_match_data, MatchFree> match_;
};

Dynamic description(const std::shared_ptr<TexturePackerData>& atlas) {
    return Dynamic::map({{"raw", atlas}, {"pingpong", false}, {"loop", false}, {"frame_sources", Dynamic::array()}});
}

void add_sources(Dynamic& desc, const std::vector<AtlasFramePtr>& frames) {
    // Nothing is set back on the description afterwards, so the pushes have to reach the very
    // array it holds.
    Dynamic sources = desc.get("frame_sources");
    int n = 0;
    for (const AtlasFramePtr& f : frames) {
        Dynamic source = TexturePackerSpriteAnimation::parse_source(*f);
        // Numbers follow the position in the given list, not in the atlas: frames chosen from
        // places 4 and 7 become 1 and 2.
        source.set("frame", ++n);
        sources.push(source);
    }
}

void require(const std::shared_ptr<TexturePackerData>& atlas) {
    if (!atlas) throw std::runtime_error("TexturePackerSpriteAnimation:: atlas is null");
}

}  // namespace

Dynamic TexturePackerSpriteAnimation::parse_source(const AtlasFrame& f) {
    return Dynamic::map({
        {"pos", Dynamic::map({{"x", or_zero(f.spriteSourceSize.x)}, {"y", or_zero(f.spriteSourceSize.y)}})},
        {"size", Dynamic::map({{"x", or_zero(f.sourceSize.w)}, {"y", or_zero(f.sourceSize.h)}})},
        {"source", Dynamic::map({{"x", or_zero(f.frame.x)},
                                 {"y", or_zero(f.frame.y)},
                                 {"w", or_zero(f.frame.w)},
                                 {"h", or_zero(f.frame.h)}})},
    });
}

Dynamic TexturePackerSpriteAnimation::parse(const std::shared_ptr<TexturePackerData>& atlas, const std::string& name) {
    require(atlas);
    Dynamic desc = description(atlas);
    desc.set("speed", 30);
    const std::size_t n = atlas->frames.size();
    // The quotes belong to the text: the reader takes the range from inside them.
    desc.set("frameset", Dynamic::array({"\"1-" + std::to_string(n) + "\""}));
    // An empty atlas has no front() to read, so it gets no frame_size and its range reads 1-0.
    if (n != 0) {
        const AtlasSize& first = atlas->frames.front()->sourceSize;
        desc.set("frame_size", Dynamic::map({{"x", first.w}, {"y", first.h}}));
    }
    add_sources(desc, atlas->frames);
    return Dynamic::map({{name, desc}});
}

Dynamic TexturePackerSpriteAnimation::parse_by_sequence(const std::shared_ptr<TexturePackerData>& atlas,
                                                        const std::string& sequence) {
    require(atlas);
    Dynamic desc = description(atlas);
    // The sequence sits in its own group so that an alternation such as run|walk stays whole
    // before the digits. The closing \b wants the number to end there: run10.png matches, while
    // run10b and run10_x do not.
    const Pattern patterns[] = {Pattern("(" + sequence + ")(\\d+\\b)"), Pattern("(" + sequence + ")(_\\d+\\b)"),
                                Pattern("(" + sequence + ")(-\\d+\\b)")};
    std::vector<AtlasFramePtr> selected;
    for (const AtlasFramePtr& f : atlas->frames) {
        const std::string name = f->filename.value_or("null");
        for (const Pattern& p : patterns) {
            if (p.found_in(name)) {
                selected.push_back(f);
                // A frame is taken once even when several patterns fit, as run1-run_2 does for the
                // sequence run.
                break;
            }
        }
    }
    add_sources(desc, selected);
    desc.set("frameset", Dynamic::array({"1-" + std::to_string(selected.size())}));
    return desc;
}

Dynamic TexturePackerSpriteAnimation::parse_by_sequences(const std::shared_ptr<TexturePackerData>& atlas,
                                                         const std::vector<std::string>& sequences) {
    std::vector<std::pair<std::string, Dynamic>> built;
    // Each name serves as both the expression and the key, so a repeated name is built twice but
    // ends up under one key.
    for (const std::string& name : sequences) built.emplace_back(name, parse_by_sequence(atlas, name));
    Dynamic out = Dynamic::map();
    for (const auto& [name, desc] : built) out.set(name, desc);
    return out;
}

}  // namespace zoro::importers::texturepacker

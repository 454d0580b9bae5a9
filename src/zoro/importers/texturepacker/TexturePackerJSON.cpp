/*
 * Turns the decoded JSON of a texture atlas into a `TexturePackerData`. `parse` picks the layout,
 * either a map of frames by name or a list of frames carrying their own names, and both ways end
 * in `parse_frame`. The frames are then sorted by name and handed over with the optional page
 * description. Structural faults in the frames throw, whereas a missing or unreadable number just
 * becomes NaN.
 */
#include "zoro/importers/texturepacker/TexturePackerJSON.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace zoro::importers::texturepacker {

using base::Dynamic;

namespace {

std::string text_of(const Dynamic& v) { return v.is_string() ? v.as_string() : v.to_string(); }

// A missing value stays distinct from an empty string, which counts as given.
std::optional<std::string> optional_text(const Dynamic& v) {
    if (v.is_nothing()) return std::nullopt;
    return text_of(v);
}

// Compares the text exactly, so the string "true" sets the flag too, while "True" or a missing
// field does not.
bool read_flag(const Dynamic& v) { return !v.is_absent() && text_of(v) == "true"; }

std::string frame_label(const std::optional<std::string>& filename) {
    return filename ? "\"" + *filename + "\"" : std::string("without a name");
}

}  // namespace

// Reads the longest numeric start of a text and ignores the rest: "12px" gives 12 and "0x10" gives
// 0. Text that does not begin with a number gives NaN.
double TexturePackerJSON::read_number(const Dynamic& value) {
    if (value.is_absent()) return atlas_nan;
    if (value.is_number()) return value.as_float();
    const std::string s = text_of(value);
    // Optional blanks and sign, digits with an optional fraction, an optional exponent.
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        return i - from;
    };
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on either side of the point are enough, so ".5" and "5." are numbers, but "-" and "."
    // are not.
    if (mantissa == 0) return atlas_nan;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        const std::size_t before = i;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) i = before;  // "12e" reads 12
    }
    // Only the scanned part is passed on, which keeps `strtod` from accepting forms such as "inf"
    // or hexadecimal.
    return std::strtod(s.substr(start, i - start).c_str(), nullptr);
}

// A missing rectangle gives no value at all; a rectangle lacking one field gives NaN for that
// field alone.
std::optional<AtlasRect> TexturePackerJSON::parse_rect(const Dynamic& r) {
    if (r.is_nothing()) return std::nullopt;
    return AtlasRect{read_number(r.get("x")), read_number(r.get("y")), read_number(r.get("w")),
                     read_number(r.get("h"))};
}

std::optional<AtlasSize> TexturePackerJSON::parse_size(const Dynamic& s) {
    if (s.is_nothing()) return std::nullopt;
    return AtlasSize{read_number(s.get("w")), read_number(s.get("h"))};
}

std::optional<AtlasMeta> TexturePackerJSON::parse_meta(const Dynamic& m) {
    if (m.is_nothing()) return std::nullopt;
    AtlasMeta meta;
    meta.app = optional_text(m.get("app"));
    meta.version = optional_text(m.get("version"));
    meta.image = optional_text(m.get("image"));
    meta.format = optional_text(m.get("format"));
    meta.size = parse_size(m.get("size"));
    meta.scale = read_number(m.get("scale"));
    return meta;
}

// Returns null only when the frame value itself is missing or null; other malformed frames throw
// with the frame's name in the message.
AtlasFramePtr TexturePackerJSON::parse_frame(const std::optional<std::string>& filename, const Dynamic& f) {
    if (f.is_nothing()) return nullptr;
    if (!f.is_map())
        throw std::runtime_error("TexturePackerJSON:: frame " + frame_label(filename) + " is not an object");
    // Checked up front because the parse results below are dereferenced without a test. An empty
    // map passes and yields NaN fields.
    for (const char* key : {"frame", "spriteSourceSize", "sourceSize"}) {
        if (!f.get(key).is_map())
            throw std::runtime_error("TexturePackerJSON:: frame " + frame_label(filename) + " has no " + key);
    }
    auto out = std::make_shared<AtlasFrame>();
    out->filename = filename;
    out->frame = *parse_rect(f.get("frame"));
    out->spriteSourceSize = *parse_rect(f.get("spriteSourceSize"));
    out->sourceSize = *parse_size(f.get("sourceSize"));
    out->rotated = read_flag(f.get("rotated"));
    out->trimmed = read_flag(f.get("trimmed"));
    out->uv.x = out->frame.x;
    out->uv.y = out->frame.y;
    out->uv.w = out->frame.w;
    out->uv.h = out->frame.h;
    out->size.x = out->spriteSourceSize.w;
    out->size.y = out->spriteSourceSize.h;
    // An untrimmed size of 64 by 64 with a trimmed size of 50 by 40 gives an origin of (14, 24).
    out->origin.x = out->sourceSize.w - out->spriteSourceSize.w;
    out->origin.y = out->sourceSize.h - out->spriteSourceSize.h;
    return out;
}

std::vector<AtlasFramePtr> TexturePackerJSON::parse_frames_hash(const Dynamic& frames) {
    std::vector<AtlasFramePtr> out;
    if (frames.is_nothing()) return out;
    if (!frames.is_map()) throw std::runtime_error("TexturePackerJSON:: \"frames\" is not an object");
    for (const auto& [name, frame] : frames.as_map()) {
        AtlasFramePtr f = parse_frame(name, frame);
        // No null may enter the list, since the sort in `parse` and the constructor of
        // `TexturePackerData` dereference each frame.
        if (!f) throw std::runtime_error("TexturePackerJSON:: frame \"" + name + "\" is not an object");
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<AtlasFramePtr> TexturePackerJSON::parse_frames_array(const Dynamic& frames) {
    std::vector<AtlasFramePtr> out;
    if (frames.is_nothing()) return out;
    if (!frames.is_array()) throw std::runtime_error("TexturePackerJSON:: \"frames\" is not a list");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Dynamic element = frames.at(i);
        // This test also means that `parse_frame` cannot return null here.
        if (!element.is_map())
            throw std::runtime_error("TexturePackerJSON:: frame " + std::to_string(i) + " is not an object");
        AtlasFramePtr f = parse_frame(optional_text(element.get("filename")), element);
        out.push_back(std::move(f));
    }
    return out;
}

std::shared_ptr<TexturePackerData> TexturePackerJSON::parse(const Dynamic& json, std::optional<int> type) {
    const Dynamic frames = json.get("frames");
    if (frames.is_nothing()) throw std::runtime_error("TexturePackerJSON:: the atlas has no \"frames\"");
    const Dynamic meta = json.get("meta");
    std::optional<AtlasMeta> atlas_meta = meta.is_absent() ? std::nullopt : parse_meta(meta);
    // An explicit type wins over the shape of the data; if the two disagree, the chosen parser
    // throws. A type other than the array one is read as a map.
    const int layout = type ? *type : (frames.is_array() ? TexturePackerJSONType::array : TexturePackerJSONType::hash);
    std::vector<AtlasFramePtr> list =
        layout == TexturePackerJSONType::array ? parse_frames_array(frames) : parse_frames_hash(frames);
    // Byte order of the names (capitals first, no numeric reading); nameless frames last.
    std::stable_sort(list.begin(), list.end(), [](const AtlasFramePtr& a, const AtlasFramePtr& b) {
        // Testing the left side first makes two nameless frames equal, as a strict ordering needs,
        // and the stable sort then keeps their input order. The order also decides which frame
        // keeps a shared key: "a.png" sorts after "a.jpg", so "a" finds the png.
        if (!a->filename) return false;
        if (!b->filename) return true;
        return *a->filename < *b->filename;
    });
    return std::make_shared<TexturePackerData>(std::move(atlas_meta), std::move(list));
}

}  // namespace zoro::importers::texturepacker

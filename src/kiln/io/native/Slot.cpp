/*
 * Turns string maps into slot files and back. Writing serialises the map, encodes the result as
 * Base64 and stores it in one piece; reading undoes those steps in reverse order and raises a
 * parse error at the first thing that does not fit. Repeated texts are stored once and then
 * referred to by index, so writer and Reader must number the texts in the same order. Encoding
 * single keys and values is a separate step: the map functions take their strings as they are.
 */
#include "kiln/io/native/Slot.h"

#include <array>
#include <vector>

#include "base/TextEscape.h"
#include "kiln/common/Debug.h"
#include "kiln/common/Error.h"
#include "kiln/common/Streams.h"

namespace kiln::native {

namespace {

constexpr char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of base64_alphabet: 'a' gives 26 and '0' gives 52. Other characters give -1, '='
// included, so padding in the middle of a text is refused.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The position counts from 0 in the serialised text, after the Base64 has been removed, so it is
// not an offset into the file.
[[noreturn]] void malformed(const std::string& what, std::size_t at) {
    throw types::Error::parse("slot data " + what + " at character " + std::to_string(at));
}

// A single pass over one serialised map. The position and the list of texts seen so far carry over
// from item to item, so an instance reads one map and is then spent.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    SlotStrings read_map() {
        expect('b', "does not start a string map");
        SlotStrings out;
        // Items start with 'y' or 'R', so an 'h' where a key is due can only be the end mark. An
        // 'h' in a value's place is refused by read_item.
        while (!at_end() && peek() != 'h') {
            std::string key = read_item();
            std::string value = read_item();
            // If a key occurs twice, the later value wins.
            out.insert_or_assign(std::move(key), std::move(value));
        }
        expect('h', "ends inside the string map");
        if (!at_end()) malformed("goes on after the string map", pos_);
        return out;
    }

private:
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }

    void expect(char c, const char* what) {
        if (at_end() || peek() != c) malformed(what, pos_);
        ++pos_;
    }

    std::size_t read_number() {
        const std::size_t start = pos_;
        std::size_t value = 0;
        while (!at_end() && peek() >= '0' && peek() <= '9') {
            value = value * 10 + static_cast<std::size_t>(peek() - '0');
            // No count or index can exceed the text's own length.
            if (value > text_.size()) malformed("has a number out of range", start);
            ++pos_;
        }
        if (pos_ == start) malformed("lacks a number", start);
        return value;
    }

    std::string read_item() {
        if (at_end()) malformed("ends before an item", pos_);
        const std::size_t start = pos_;
        const char tag = text_[pos_++];
        if (tag == 'R') {
            const std::size_t index = read_number();
            // An index may point only at texts already complete, so with two texts read R0 and R1
            // are valid and R2 is not.
            if (index >= seen_.size()) malformed("refers to a text not yet read", start);
            return seen_[index];
        }
        if (tag != 'y') malformed("has an item that is not a text", start);
        const std::size_t length = read_number();
        expect(':', "lacks the colon of a text item");
        // pos_ never passes the end of the text, so the subtraction cannot wrap; adding length to
        // pos_ is avoided for the same reason.
        if (length > text_.size() - pos_) malformed("ends inside a text item", start);
        std::string out;
        const std::string_view escaped = text_.substr(pos_, length);
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            if (escaped[i] != '%') {
                out += escaped[i];
                continue;
            }
            // Both digits must lie inside this item: for "%41" at i = 0 the test is 2 < 3, and the
            // result is 4 * 16 + 1 = 65, an 'A'. A cut-off "%4" fails here.
            const int hi = i + 2 < escaped.size() ? base::hex_digit_value(escaped[i + 1]) : -1;
            const int lo = hi >= 0 ? base::hex_digit_value(escaped[i + 2]) : -1;
            if (lo < 0) malformed("has a broken escape", pos_ + i);
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        pos_ += length;
        // The unescaped text takes the next index, keys and values alike, which matches the
        // numbering in slot_serialize.
        seen_.push_back(out);
        return out;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string> seen_;
};

const std::string& text_arg(const base::Dynamic& text) {
    if (text.is_nothing()) throw api::DebugError(api::DebugErrorKind::null_assertion, "_string was null");
    return text.as_string();
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    // Every started group of three bytes gives four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                                (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += base64_alphabet[(n >> 18) & 63];
        out += base64_alphabet[(n >> 12) & 63];
        out += base64_alphabet[(n >> 6) & 63];
        out += base64_alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits and '=' fills their places. One byte 'M' (77) gives
        // the values 19 and 16, so "TQ==".
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += base64_alphabet[(n >> 18) & 63];
        out += base64_alphabet[(n >> 12) & 63];
        out += rest == 2 ? base64_alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64_decode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // One character left over carries 6 bits, too few for a byte; two or three left over give one
    // or two bytes.
    if (text.size() % 4 == 1) throw types::Error::parse("slot data is not Base64: its length cannot be");
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int v = base64_value(text[i]);
        if (v < 0) throw types::Error::parse("slot data is not Base64 at character " + std::to_string(i));
        // Old bits fall off the top of acc harmlessly, since fewer than 8 are still waiting when
        // the next 6 arrive. Bits left at the end are dropped: "TQ" holds 12, of which 8 become
        // the byte 77.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::string slot_encode(const base::Dynamic& text) { return base64_encode(text_arg(text)); }
std::string slot_decode(const base::Dynamic& text) { return base64_decode(text_arg(text)); }

std::string slot_serialize(const SlotStrings& strings) {
    // The keys are views into the caller's map, which outlives this call, so no text is copied.
    std::map<std::string_view, std::size_t> seen;
    std::string out = "b";
    auto item = [&](const std::string& text) {
        // The size is taken before the insertion, so the first text gets 0. The map {a: x, b: x}
        // becomes "by1:ay1:xy1:bR1h", x being text number 1.
        auto [it, fresh] = seen.try_emplace(text, seen.size());
        if (!fresh) {
            out += 'R' + std::to_string(it->second);
            return;
        }
        const std::string escaped = base::percent_escape(text);
        out += 'y' + std::to_string(escaped.size()) + ':' + escaped;
    };
    for (const auto& [key, value] : strings) {
        item(key);
        item(value);
    }
    out += 'h';
    return out;
}

SlotStrings slot_parse(std::string_view serialised) { return Reader(serialised).read_map(); }

std::string slot_file_path(std::string_view folder, std::int32_t slot, std::string_view prefix) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += prefix;
    path += '.';
    path += std::to_string(slot);
    return path;
}

bool slot_file_write(std::string_view folder, std::int32_t slot, const SlotStrings& strings, std::string_view prefix) {
    // The contents are ready before the file is opened for writing. They are never empty, since an
    // empty map still gives "bh", so a count of one written object is a valid test.
    const std::string contents = base64_encode(slot_serialize(strings));
    SDL_RWops* rw = SDL_RWFromFile(slot_file_path(folder, slot, prefix).c_str(), "w");
    if (!rw) return false;
    const bool written = SDL_RWwrite(rw, contents.data(), contents.size(), 1) == 1;
    // A failed close can lose buffered bytes, so it fails the write too.
    const bool closed = SDL_RWclose(rw) == 0;
    return written && closed;
}

std::optional<SlotStrings> slot_file_read(std::string_view folder, std::int32_t slot, std::string_view prefix) {
    const std::string path = slot_file_path(folder, slot, prefix);
    decoders::RWPtr rw = decoders::rw_from_file(path, "r");
    if (!rw) return std::nullopt;
    const std::int64_t size = decoders::rw_measure(rw.get());
    if (size < 0) throw types::Error::parse("slot file " + path + " cannot be read");
    std::string contents(static_cast<std::size_t>(size), '\0');
    // Reading zero bytes would not return one object, so an empty file skips the read and is
    // answered below.
    if (size > 0 && SDL_RWread(rw.get(), contents.data(), contents.size(), 1) != 1)
        throw types::Error::parse("slot file " + path + " cannot be read");
    if (contents.empty()) return SlotStrings{};
    return slot_parse(base64_decode(contents));
}

}  // namespace kiln::native

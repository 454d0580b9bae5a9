/*
 * Writes container records and loose values as tagged text and reads them back, with an optional
 * zlib layer around the text. On the way out a Writer walks the value and appends to one string,
 * which `compress_pack` deflates. On the way in the bytes are inflated, a Reader descends
 * recursively through the text, and `container_of` turns the resulting map into a PackContainer.
 * Writer and Reader each number the texts in the order they meet them, so a change to the order on
 * one side must be matched on the other. Bad input leaves through `fail`, while a quit request
 * throws its own type.
 */
#include "game/Packer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "base/TextEscape.h"
#include "zoro/Zoro.h"
#include "zoro_support/utils/Utils.h"

using base::Dynamic;
using kiln::api::buffers::ArrayBufferView;

namespace {

// Written as the class name of every view and the one class name the reader accepts, so changing
// it makes containers already written unreadable.
constexpr std::string_view kViewClass = "kiln.api.buffers.ArrayBufferView";
// A letter's position is its six-bit value, so the order is part of the format. As ':' is itself a
// letter (63), a byte block is ended by its count and not by a delimiter.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";
// Each character's six bits, read by a table rather than a search of the
// alphabet; a character outside it reads as 0.
constexpr std::array<std::uint8_t, 256> kSixBits = [] {
    // One entry for each value of an unsigned char, so a lookup needs no range check as long as
    // the character is cast to unsigned first.
    std::array<std::uint8_t, 256> bits{};
    for (std::size_t k = 0; k < kAlphabet.size(); ++k)
        bits[static_cast<unsigned char>(kAlphabet[k])] = static_cast<std::uint8_t>(k);
    return bits;
}();
constexpr int kUint8 = 4;
// Far deeper than any container; keeps hostile text from exhausting the stack.
constexpr int kMaxDepth = 512;
// A run of nulls in an array is a count, so a short text could ask for
// billions of elements; one text makes at most this many through runs, in all
// its arrays together (a cap per array still let a few hundred bytes of runs
// in many arrays build tens of millions of elements).
constexpr std::int64_t kMaxNullRun = std::int64_t{1} << 20;

// Being noreturn, a call to it can end a switch case or a function that returns a value, with no
// break or return after it.
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// ---- writing ----

std::string encode_bytes(const std::uint8_t* data, std::size_t size) {
    // Written in place: the container's images and sounds are most of its
    // text, so this runs for every byte the game ships.
    std::string out(size / 3 * 4 + (size % 3 == 0 ? 0 : size % 3 + 1), '\0');
    char* to = out.data();
    std::size_t i = 0;
    // The test adds to `i` because `size - 3` would wrap round to a huge number for a block of
    // fewer than three bytes.
    for (; i + 3 <= size; i += 3) {
        const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        *to++ = kAlphabet[b0 >> 2];
        *to++ = kAlphabet[((b0 << 4) | (b1 >> 4)) & 63];
        *to++ = kAlphabet[((b1 << 2) | (b2 >> 6)) & 63];
        *to++ = kAlphabet[b2 & 63];
    }
    // Two bytes left over make three letters and one makes two, as the string was sized above: 5
    // bytes give 4 + 3 = 7 letters.
    if (size - i == 2) {
        const unsigned b0 = data[i], b1 = data[i + 1];
        *to++ = kAlphabet[b0 >> 2];
        *to++ = kAlphabet[((b0 << 4) | (b1 >> 4)) & 63];
        *to++ = kAlphabet[(b1 << 2) & 63];
    } else if (size - i == 1) {
        // The second letter carries the low two bits followed by four zero bits: the byte 255
        // gives 63 and 48, written ":w".
        const unsigned b0 = data[i];
        *to++ = kAlphabet[b0 >> 2];
        *to++ = kAlphabet[(b0 << 4) & 63];
    }
    return out;
}

// Builds one text by appending. The numbering of texts lives as long as the instance, so each
// separate text needs a fresh Writer; a second text from the same one would refer to texts it does
// not contain.
class Writer {
public:
    void text(const std::string& value) {
        // The number offered is the map's size before the insertion, so the first text gets 0, the
        // next new one 1, and a repeat leaves the numbering alone.
        const auto [it, fresh] = texts_.try_emplace(value, static_cast<int>(texts_.size()));
        if (!fresh) {
            out_ += 'R' + std::to_string(it->second);
            return;
        }
        const std::string encoded = base::percent_escape(value);
        // The length counts the escaped characters, since the reader cuts that many out of the
        // text before it decodes them.
        out_ += 'y' + std::to_string(encoded.size()) + ':' + encoded;
    }

    void integer(std::int64_t value) { out_ += value == 0 ? std::string("z") : 'i' + std::to_string(value); }

    // Blocks are not numbered like texts: the same block written twice appears twice in full.
    void bytes(const base::Bytes& bytes) {
        const std::string code = encode_bytes(bytes.data(), bytes.length());
        out_ += 's' + std::to_string(code.size()) + ':' + code;
    }

    // Class name, then name and value pairs, then 'g', as Reader::instance expects. The names go
    // through `text`, so from the second view on each is only a short "R" reference. The reader
    // compares the lengths written here with those of the view it rebuilds.
    void view(const ArrayBufferView& view) {
        out_ += 'c';
        text(std::string(kViewClass));
        text("type");
        integer(view.type);
        text("buffer");
        if (view.buffer)
            bytes(*view.buffer);
        else
            out_ += 'n';
        text("byteOffset");
        integer(view.byteOffset);
        text("byteLength");
        integer(view.byteLength);
        text("length");
        integer(view.length);
        text("bytesPerElement");
        integer(view.bytesPerElement);
        out_ += 'g';
    }

    // Dispatches on the type and recurses for arrays and maps. Absent and null share the tag 'n',
    // so an absent value reads back as null. No "r" references are written, so a shared value is
    // repeated at each place it is used, and a value that contains itself would recurse without
    // end.
    void value(const Dynamic& v) {
        switch (v.type()) {
            case base::Type::Absent:
            case base::Type::Null: out_ += 'n'; return;
            case base::Type::Bool: out_ += v.as_bool() ? 't' : 'f'; return;
            case base::Type::Int: integer(v.as_int()); return;
            case base::Type::Float: floating(v.as_float()); return;
            case base::Type::String: text(v.as_string()); return;
            case base::Type::Array: array(v.as_array()); return;
            case base::Type::Map:
                out_ += 'o';
                for (const auto& [key, field] : v.as_map()) {
                    text(key);
                    value(field);
                }
                out_ += 'g';
                return;
            case base::Type::Object:
                // Inside this `if` the local `view` hides the method of that name, hence the
                // `this->`.
                if (const auto view = v.as<ArrayBufferView>()) return this->view(*view);
                if (const auto block = v.as<base::Bytes>()) return bytes(*block);
                break;
            case base::Type::Callable: fail("Cannot serialize function");
        }
        fail("Cannot serialize " + v.to_string());
    }

    // For the tags that `serialize` places by hand; the caller has to pair each opening tag with
    // its end tag.
    void raw(char c) { out_ += c; }
    // Moves the text out, so this is the last call made on a writer.
    std::string take() { return std::move(out_); }

private:
    // NaN and the infinities have tags of their own because the reader's number scan takes only
    // digits, signs, '.' and the exponent letter.
    void floating(double d) {
        if (std::isnan(d)) {
            out_ += 'k';
        } else if (std::isinf(d)) {
            out_ += d < 0 ? 'm' : 'p';
        } else {
            char digits[32];
            // Gives the shortest digits that read back as the same double, whatever the locale;
            // the longest such form is 24 characters, so the buffer holds it.
            const auto end = std::to_chars(digits, digits + sizeof digits, d).ptr;
            out_ += 'd';
            out_.append(digits, end);
        }
    }

    // Holds back nulls and writes them as a count once something else follows: null, null, null, 5
    // becomes "au3i5h", while a single null stays a plain 'n'.
    void array(const base::Array& items) {
        out_ += 'a';
        std::size_t nulls = 0;
        const auto flush = [&] {
            if (nulls == 1) out_ += 'n';
            if (nulls > 1) out_ += 'u' + std::to_string(nulls);
            nulls = 0;
        };
        for (const Dynamic& item : items) {
            if (item.is_nothing()) {
                ++nulls;
                continue;
            }
            // Pending nulls must go out before the item, or it would move to an earlier index.
            flush();
            value(item);
        }
        // Nulls at the end have no item after them to trigger the flush; without this call the
        // array would come back shorter.
        flush();
        out_ += 'h';
    }

    std::string out_;
    std::unordered_map<std::string, int> texts_;
};

// ---- reading ----

class Reader {
public:
    // Keeps only a view, so the caller's text must outlive the reader. The texts and bytes it
    // returns are copies of their own.
    explicit Reader(std::string_view text) : text_(text) {}

    // Reads one value starting at `pos_` and leaves `pos_` just after it. Each nested read passes
    // `depth + 1`, keys and class names included, so the limit bounds the recursion whichever
    // containers are mixed.
    Dynamic value(int depth = 0) {
        if (depth > kMaxDepth) fail("Serialised data nested deeper than " + std::to_string(kMaxDepth) + " levels");
        // Also what stops the container loops on a text cut short: they look only for their end
        // tag, and the next read then fails here.
        if (pos_ >= text_.size()) invalid_char();
        const char tag = text_[pos_++];
        switch (tag) {
            case 'n': return Dynamic::null();
            case 't': return true;
            case 'f': return false;
            case 'z': return 0;
            case 'i': return integer();
            case 'd': return floating();
            case 'k': return std::numeric_limits<double>::quiet_NaN();
            case 'm': return -std::numeric_limits<double>::infinity();
            case 'p': return std::numeric_limits<double>::infinity();
            case 'y': return fresh_text();
            case 'R': return known_text();
            case 'o': return record(depth);
            case 'b': return text_map(depth);
            case 'q': return int_map(depth);
            case 'M': return object_map(depth);
            case 'a': return array(depth, true);
            case 'l': return array(depth, false);
            case 'c': return instance(depth);
            case 's': return byte_block();
            // Dates take a slot in `refs_` although they are plain numbers here; skipping it would
            // shift the index of every later "r".
            case 'v': {
                Dynamic date = floating();
                remember(date, false);
                return date;
            }
            // Indexes count containers, byte blocks, views and dates in the order they begin.
            // Texts have a separate numbering, and other plain values have none.
            case 'r': {
                const std::int64_t index = integer();
                if (index < 0 || index >= static_cast<std::int64_t>(refs_.size())) fail("Invalid reference");
                // Values are shared by reference count, so a value holding
                // itself would never be freed.
                if (open_[static_cast<std::size_t>(index)]) fail("Invalid reference: a value cannot contain itself");
                return refs_[static_cast<std::size_t>(index)];
            }
            // A serialised exception: its value is read only to become the message of the error
            // thrown.
            case 'x': fail(value(depth + 1).to_string());
            case 'A':
            case 'C': fail("Class not found " + name(depth));
            case 'B':
            case 'w':
            case 'j': fail("Enum not found " + name(depth));
            // Steps back over the tag already consumed, so the error gives that character and its
            // position.
            default: --pos_; invalid_char();
        }
    }

    bool at_end() const { return pos_ >= text_.size(); }

private:
    [[noreturn]] void invalid_char() const {
        const std::string c = pos_ < text_.size() ? std::string(1, text_[pos_]) : std::string();
        fail("Invalid char " + c + " at position " + std::to_string(pos_));
    }

    bool next_is(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    // Registers a value for "r"; a container stays open until its end tag.
    std::size_t remember(const Dynamic& value, bool open) {
        refs_.push_back(value);
        open_.push_back(open);
        return refs_.size() - 1;
    }
    void close(std::size_t slot) { open_[slot] = false; }

    // Decimal digits with an optional leading minus; none reads as 0. Values
    // past the 64-bit range stop at its ends.
    std::int64_t integer() {
        bool negative = false;
        if (next_is('-')) {
            negative = true;
            ++pos_;
        }
        std::int64_t value = 0;
        constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            const int digit = text_[pos_++] - '0';
            // Tests before multiplying, as signed overflow is undefined. Once the value has
            // reached the limit each further digit keeps it there, while the loop still consumes
            // the whole number.
            value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
        }
        return negative ? -value : value;
    }

    double floating() {
        const std::size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) break;
            ++pos_;
        }
        // Stays NaN when the characters scanned form no number or one out of range, because
        // from_chars then leaves `d` untouched.
        double d = std::numeric_limits<double>::quiet_NaN();
        std::from_chars(text_.data() + start, text_.data() + pos_, d);
        return d;
    }

    // The count of a "y" or "s" block and its ':'; the count must fit the text.
    std::optional<std::size_t> counted_run() {
        const std::int64_t count = integer();
        if (!next_is(':')) return std::nullopt;
        ++pos_;
        // Compares the count with what is left instead of adding it to `pos_`, so a huge count
        // cannot overflow the sum. The position now stands on the first character of the run, and
        // the caller moves past it.
        if (count < 0 || static_cast<std::uint64_t>(count) > text_.size() - pos_) return std::nullopt;
        return static_cast<std::size_t>(count);
    }

    Dynamic fresh_text() {
        const auto length = counted_run();
        if (!length) fail("Invalid string length");
        const std::string_view code = text_.substr(pos_, *length);
        pos_ += *length;
        std::string decoded;
        decoded.reserve(code.size());
        for (std::size_t i = 0; i < code.size(); ++i) {
            const char c = code[i];
            // An escape needs two hex digits: "%41" gives 4 * 16 + 1 = 65, 'A'. With a digit
            // missing or wrong, the '%' is kept as an ordinary character and the next ones are
            // read on their own.
            const int hi = c == '%' && i + 2 < code.size() ? base::hex_digit_value(code[i + 1]) : -1;
            const int lo = hi >= 0 ? base::hex_digit_value(code[i + 2]) : -1;
            if (lo >= 0) {
                decoded += static_cast<char>(hi * 16 + lo);
                i += 2;
            } else {
                decoded += c == '+' ? ' ' : c;
            }
        }
        // Stored decoded, so an "R" needs no second decoding. Keys and class names pass through
        // here too and take their numbers like any other text.
        texts_.push_back(decoded);
        return decoded;
    }

    Dynamic known_text() {
        const std::int64_t index = integer();
        if (index < 0 || index >= static_cast<std::int64_t>(texts_.size())) fail("Invalid string reference");
        return texts_[static_cast<std::size_t>(index)];
    }

    // A class or enumeration name: a text value.
    std::string name(int depth) {
        // Reading it as a full value accepts both "y" and "R", which matters because the writer
        // spells the class name out only once.
        const Dynamic v = value(depth + 1);
        return v.is_string() ? v.as_string() : v.to_string();
    }

    // Fields up to "g", set by name in `fields`.
    void fields(base::Map& fields, int depth) {
        while (true) {
            // Checked before the key so that a record cut short is reported as an invalid object
            // and not as an invalid character.
            if (at_end()) fail("Invalid object");
            if (next_is('g')) {
                ++pos_;
                return;
            }
            const Dynamic key = value(depth + 1);
            if (!key.is_string()) fail("Invalid object key");
            if (at_end()) fail("Invalid object");
            // A repeated key overwrites the earlier value, so the last one wins.
            fields[key.as_string()] = value(depth + 1);
        }
    }

    Dynamic record(int depth) {
        Dynamic result = Dynamic::map();
        // Registered before its fields are read, so an outer record gets a lower index than
        // anything inside it.
        const std::size_t slot = remember(result, true);
        fields(result.as_map(), depth);
        close(slot);
        return result;
    }

    // The same as a record except that it ends with 'h'; this is the form `serialize` uses for the
    // items.
    Dynamic text_map(int depth) {
        Dynamic result = Dynamic::map();
        const std::size_t slot = remember(result, true);
        while (!next_is('h')) {
            const Dynamic key = value(depth + 1);
            if (!key.is_string()) fail("Invalid object key");
            result.as_map()[key.as_string()] = value(depth + 1);
        }
        ++pos_;
        close(slot);
        return result;
    }

    Dynamic int_map(int depth) {
        Dynamic result = Dynamic::map();
        const std::size_t slot = remember(result, true);
        // Each entry is ':' and an integer, then the value: "q:5i7h" gives a map with "5" set to
        // 7.
        while (!next_is('h')) {
            if (!next_is(':')) fail("Invalid IntMap format");
            ++pos_;
            const std::int64_t key = integer();
            result.as_map()[std::to_string(key)] = value(depth + 1);
        }
        ++pos_;
        close(slot);
        return result;
    }

    Dynamic object_map(int depth) {
        Dynamic result = Dynamic::array();
        const std::size_t slot = remember(result, true);
        while (!next_is('h')) {
            // Read in a statement of its own because the key comes first in the text; it may be of
            // any type, which is why the result is a list of pairs.
            Dynamic key = value(depth + 1);
            Dynamic entry = Dynamic::array({key, value(depth + 1)});
            result.push(std::move(entry));
        }
        ++pos_;
        close(slot);
        return result;
    }

    Dynamic array(int depth, bool null_runs) {
        Dynamic result = Dynamic::array();
        const std::size_t slot = remember(result, true);
        while (!next_is('h')) {
            if (null_runs && next_is('u')) {
                ++pos_;
                const std::int64_t run = integer();
                // Subtracting from the cap avoids the overflow that adding a run near the 64-bit
                // limit would cause, and the test comes before the resize so that nothing is
                // allocated for a refused run.
                if (run < 0 || run > kMaxNullRun - null_run_elements_) fail("Invalid null run " + std::to_string(run));
                auto& items = result.as_array();
                items.resize(items.size() + static_cast<std::size_t>(run), Dynamic::null());
                null_run_elements_ += run;
                continue;
            }
            result.push(value(depth + 1));
        }
        ++pos_;
        close(slot);
        return result;
    }

    Dynamic byte_block() {
        const auto count = counted_run();
        if (!count) fail("Invalid bytes length");
        const std::string_view code = text_.substr(pos_, *count);
        pos_ += *count;
        // Seven letters give 3 bytes for the group of four and 2 for the remaining three, 5 in
        // all. A single leftover letter has only six bits and yields no byte.
        const std::size_t rest = code.size() % 4;
        auto bytes = base::Bytes::alloc(code.size() / 4 * 3 + (rest >= 2 ? rest - 1 : 0));
        std::uint8_t* out = bytes->data();
        const auto six = [&](std::size_t i) -> unsigned { return kSixBits[static_cast<unsigned char>(code[i])]; };
        std::size_t i = 0;
        for (; i + 4 <= code.size(); i += 4) {
            const unsigned c0 = six(i), c1 = six(i + 1), c2 = six(i + 2), c3 = six(i + 3);
            *out++ = static_cast<std::uint8_t>((c0 << 2) | (c1 >> 4));
            *out++ = static_cast<std::uint8_t>((c1 << 4) | (c2 >> 2));
            *out++ = static_cast<std::uint8_t>((c2 << 6) | c3);
        }
        // Undoes the short tail of `encode_bytes`: ":w" is 63 and 48, so 252 | 3 gives back 255.
        if (rest >= 2) *out++ = static_cast<std::uint8_t>((six(i) << 2) | (six(i + 1) >> 4));
        if (rest == 3) *out++ = static_cast<std::uint8_t>((six(i + 1) << 4) | (six(i + 2) >> 2));
        Dynamic block(bytes);
        remember(block, false);
        return block;
    }

    // Only the asset view is a known class. It is built through its own
    // checked set-up from the fields read, so a view never reaches outside
    // its bytes whatever offsets and lengths the text claims.
    Dynamic instance(int depth) {
        const std::string cls = name(depth);
        if (cls != kViewClass) fail("Class not found " + cls);
        // Takes the view's index before its buffer takes the next one. The null is a placeholder
        // that no "r" can fetch, as the slot is open until the finished view replaces it below.
        const std::size_t slot = remember(Dynamic::null(), true);
        base::Map f;
        fields(f, depth);
        const auto number = [&](const char* key) -> std::int64_t {
            const auto it = f.find(key);
            // A field that is missing or not an integer counts as 0 and is then judged by the
            // checks that follow.
            return it != f.end() && it->second.is_int() ? it->second.as_int() : 0;
        };
        const std::int64_t type = number("type");
        const auto buffer_it = f.find("buffer");
        const auto buffer = buffer_it == f.end() ? nullptr : buffer_it->second.as<base::Bytes>();
        const auto bad = [] { fail(std::string("Invalid ") + std::string(kViewClass)); };
        if (type < 1 || type > 9) bad();
        auto view = std::make_shared<ArrayBufferView>(std::nullopt, static_cast<int>(type));
        if (buffer) {
            // Both are bounded before the casts to int, which would otherwise cut a large 64-bit
            // value down to a plausible small one.
            const std::int64_t offset = number("byteOffset"), length = number("length");
            if (offset < 0 || offset > std::numeric_limits<int>::max() || length < 0 ||
                length > std::numeric_limits<int>::max())
                bad();
            view->initBuffer(buffer, static_cast<int>(offset), static_cast<int>(length));
        }
        // The view's own figures decide: a text that claims other lengths is refused. The element
        // size is compared only when the text gives it.
        if (number("byteLength") != view->byteLength || number("length") != view->length ||
            (f.count("bytesPerElement") && number("bytesPerElement") != view->bytesPerElement))
            bad();
        Dynamic result(view);
        refs_[slot] = result;
        close(slot);
        return result;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::int64_t null_run_elements_ = 0;
    std::vector<std::string> texts_;
    std::vector<Dynamic> refs_;
    // Runs parallel to `refs_`: true while the value in that slot is still being read.
    std::vector<bool> open_;
};

// ---- zlib ----

std::vector<std::uint8_t> deflate_bytes(std::string_view data) {
    // Holds the room available going in and the bytes written coming out, hence the resize after
    // the call. compressBound covers the worst case, so the output always has enough room.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    const int status =
        compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
    if (status != Z_OK) fail("zlib: cannot compress (" + std::to_string(status) + ")");
    out.resize(size);
    return out;
}

std::string inflate_bytes(const base::Bytes& bytes) {
    // Zeroed because inflateInit reads the allocator fields; null there selects zlib's own
    // allocator.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) fail("zlib: cannot start inflating");
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.length());
    std::string out;
    char chunk[64 * 1024];
    int status = Z_OK;
    for (std::size_t chunks = 1; status != Z_STREAM_END; ++chunks) {
        // Tested before each chunk, so the text never grows more than one chunk, 64 KiB, past the
        // limit. Each way out of the loop has to call inflateEnd itself, as nothing else frees the
        // stream's state.
        if (out.size() > Packer::MAX_INFLATED) {
            inflateEnd(&stream);
            fail("the container inflates to more than " + std::to_string(Packer::MAX_INFLATED >> 20) +
                 " MiB, which no asset container of the game reaches");
        }
        // Every 4 MiB: a quit request is heard while a large container inflates.
        if (chunks % 64 == 0 && Packer::interrupted && Packer::interrupted()) {
            inflateEnd(&stream);
            throw Packer::Interrupted();
        }
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // All the input is handed over at the start, so a truncated stream first gives what it can
        // and then, on a call that makes no progress, returns Z_BUF_ERROR, for which zlib need not
        // set a message.
        if (status != Z_OK && status != Z_STREAM_END) {
            const std::string reason = stream.msg              ? stream.msg
                                       : status == Z_BUF_ERROR ? "unexpected end of stream"
                                                               : "error " + std::to_string(status);
            inflateEnd(&stream);
            fail("zlib: " + reason);
        }
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    return out;
}

// The fallback lets the log lines be written when `Zoro::utils` is not set.
const zoro::utils::Utils& utils() {
    static const zoro::utils::Utils fallback;
    return zoro::Zoro::utils ? *zoro::Zoro::utils : fallback;
}

std::string size_text(std::size_t count) {
    // The formatter is given an int, so larger counts are shown as the largest int instead of
    // turning negative.
    return utils().bytes_to_string(static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max())));
}

void log_line(const PackContainer& pack, const char* verb, std::size_t before, std::size_t after) {
    const std::string id = pack.id.is_nothing() ? std::string("null") : pack.id.to_string();
    std::cout << id << ": " << verb << ' ' << pack.items.size() << " items / before:" << size_text(before)
              << " / after:" << size_text(after) << std::endl;
}

// Checks the shape of what the reader returned. A record without items is an empty container; an
// item that is not a view fails with its path, so the other code can rely on the views being
// there.
PackContainer container_of(const Dynamic& record) {
    if (!record.is_map()) fail("Invalid asset container: not a record");
    PackContainer pack;
    pack.id = record.get("id");
    const Dynamic items = record.get("items");
    if (items.is_nothing()) return pack;
    if (!items.is_map()) fail("Invalid asset container: items is not a map");
    for (const auto& [path, item] : items.as_map()) {
        const auto view = item.as<ArrayBufferView>();
        if (!view) fail("Invalid asset container: item " + path + " is not a byte view");
        pack.items.emplace(path, view);
    }
    return pack;
}

}  // namespace

// Written by hand because the items go out as a text map, "b...h", where `value` would write a
// record. An empty container without an id gives "oy2:idny5:itemsbhg". Paths come in the map's
// sorted order, so equal containers give equal text.
std::string Packer::serialize(const PackContainer& container) {
    Writer w;
    w.raw('o');
    w.text("id");
    w.value(container.id);
    w.text("items");
    w.raw('b');
    for (const auto& [path, view] : container.items) {
        w.text(path);
        if (view)
            w.view(*view);
        else
            w.raw('n');
    }
    w.raw('h');
    w.raw('g');
    return w.take();
}

PackContainer Packer::unserialize(std::string_view text) { return container_of(unserialize_value(text)); }

std::string Packer::serialize_value(const Dynamic& value) {
    Writer w;
    w.value(value);
    return w.take();
}

Dynamic Packer::unserialize_value(std::string_view text) {
    Reader reader(text);
    return reader.value();
}

std::shared_ptr<ArrayBufferView> Packer::item_of(std::string_view bytes) {
    auto view = std::make_shared<ArrayBufferView>(std::nullopt, kUint8);
    view->initBuffer(base::Bytes::of_string(bytes));
    return view;
}

std::shared_ptr<base::Bytes> Packer::compress_pack(const PackContainer& container) {
    const std::string text = serialize(container);
    // The bytes carry no mark of the choice made here, so `use_zip` must have the same setting
    // when they are read.
    std::shared_ptr<base::Bytes> out = use_zip ? base::Bytes::of(deflate_bytes(text)) : base::Bytes::of_string(text);
    log_line(container, "packed", text.size(), out->length());
    return out;
}

PackContainer Packer::uncompress_pack(const base::Bytes& bytes) {
    const std::string text = use_zip ? inflate_bytes(bytes) : std::string(bytes.view());
    PackContainer pack = unserialize(text);
    // Logged only after the parse has succeeded, since the line needs the container's id and item
    // count.
    log_line(pack, "unpacked", bytes.length(), text.size());
    return pack;
}

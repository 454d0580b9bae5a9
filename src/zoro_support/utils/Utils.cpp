/*
 * Makes ids and hashes, formats source positions and call stacks, finds numbered image frames,
 * wraps text and rewrites pixel bytes. Work that depends on the running engine goes through the
 * callbacks in `host_`, and each use tests first whether the callback is set, so an object built
 * with an empty Host still works. The id functions draw from UnseededRandom and leave the shared
 * `random` generator alone. The methods here are const and keep no results between calls. Stack
 * traces pass in two steps, from raw frames to PosInfos and from there to text, so the formatting
 * also works on a stack supplied by a caller.
 */
#include "zoro_support/utils/Utils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <cxxabi.h>
#include <execinfo.h>
#include <md5.h>

#include "base/Numbers.h"
#include "zoro_support/utils/Maths.h"
#include "zoro_support/utils/Regex.h"
#include "zoro_support/utils/UnseededRandom.h"

namespace zoro::utils {

namespace {

// The text as a literal inside a pattern.
std::string quote_pattern(std::string_view text) {
    // Everything between \Q and \E is literal to the regex engine, so only the sequence \E inside
    // the text needs care. The text a\Eb becomes \Qa\E\\E\Qb\E.
    std::string out = "\\Q";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'E') {
            out += "\\E\\\\E\\Q";  // end the quote, a literal \E, quote again
            // Skips the E, which the literal \E just added already covers.
            ++i;
        } else {
            out += text[i];
        }
    }
    out += "\\E";
    return out;
}

// Digits run 0-9, A-Z, a-z: 10 gives 65 'A', 35 gives 90 'Z', and 36 would land on 91, so from
// there on 61 is added instead, giving 97 'a' up to 122 'z' for 61.
char base62_digit(int d) {
    if (d > 9) return static_cast<char>(d + 55 > 90 ? d + 61 : d + 55);
    return std::to_string(d)[0];  // "-" for a negative remainder
}

// Recursion writes the high digits first: 62 has quotient 1 and remainder 0 and gives "10", 3843
// gives "zz". A quotient of zero ends it, so 0 still yields one digit.
std::string base62(int value) {
    const int r = value % 62;
    const int q = value / 62;
    return q > 0 ? base62(q) + base62_digit(r) : std::string(1, base62_digit(r));
}

// Stands in for the host's time stamp when none is set. The steady clock has an unspecified
// starting point, so the value serves as varying input and not as a time of day.
double monotonic_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Only the seed comes from the unseeded source. Since ids draw from UnseededRandom directly,
// creating them does not advance this generator and disturb its repeatable sequence.
Utils::Utils(Host host)
    : random(std::make_shared<Random>(UnseededRandom::draw() * 16777215.0)), host_(std::move(host)) {}

std::string Utils::pos_info(const PosInfos& pos) const {
    return pos.fileName.value_or("null") + ":" + std::to_string(pos.lineNumber.value_or(0)) + ":(" +
           pos.className.value_or("null") + ":" + pos.methodName.value_or("null") + ")";
}

std::string Utils::uniqueid(std::optional<int> value) const {
    // The remainder is at most 2147483646, so the cast to int cannot turn negative and the id
    // keeps all its digits.
    return base62(value ? *value : static_cast<int>(UnseededRandom::next_u32() % 2147483647u));
}

int Utils::uniquehash() const { return hash(uniqueid()); }

int Utils::hash(std::string_view text) const { return hashdjb2(text); }

// Starts from 5381 and takes h * 33 + byte for each byte: empty text gives 5381, and "a" gives
// 177573 + 97 = 177670. Bytes are read as unsigned, so text outside ASCII hashes alike whether or
// not char is signed.
int Utils::hashdjb2(std::string_view text) const {
    int h = 5381;
    for (unsigned char byte : text) {
        // The product is taken unsigned because it is meant to wrap modulo 2^32, and signed
        // overflow would be undefined. The sum is then formed in 64 bits so that passing the int
        // maximum can be seen.
        const auto times33 = static_cast<int>(static_cast<std::uint32_t>(h) * 33u);
        const std::int64_t sum = static_cast<std::int64_t>(times33) + byte;
        // The sum is stored by a saturating conversion, not wrapped.
        h = sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::min() : static_cast<int>(sum);
    }
    return h;
}

std::string Utils::uniqueid2() const {
    // The stamp is multiplied by a random draw, so two calls within the same clock tick still hash
    // different text unless the draws agree.
    const double stamp = host_.timestamp ? host_.timestamp() : monotonic_seconds();
    const std::string text = base::format_g15(stamp * UnseededRandom::draw());
    // The buffer has room for the hexadecimal digits and the terminating NUL that MD5Data writes,
    // which lets it be returned as a C string.
    char digest[MD5_DIGEST_STRING_LENGTH];
    MD5Data(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), digest);
    return digest;
}

namespace {

// One frame of backtrace_symbols, "module(symbol+0xoffset) [0xaddress]", as a
// source position; a frame without a demangled C++ member name keeps only its
// module, which the formatting skips.
PosInfos frame_of(const std::string& text) {
    PosInfos pos;
    const auto open = text.find('(');
    // Each search starts at the previous hit, so a '+' or ')' in the module path ahead of the
    // bracket is not taken for part of the symbol. After a miss the search starts at 0 merely to
    // stay in range, and the test below rejects the frame.
    const auto plus = text.find('+', open == std::string::npos ? 0 : open);
    const auto close = text.find(')', plus == std::string::npos ? 0 : plus);
    // A plus directly after the bracket, as in "module(+0x1f)", means that the frame has no symbol
    // name.
    if (open == std::string::npos || plus == std::string::npos || close == std::string::npos || plus == open + 1)
        return pos;
    pos.fileName = text.substr(0, open);
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    // Base 16 lets strtol accept the 0x prefix, so "0x1f" is stored as 31.
    pos.lineNumber = static_cast<int>(std::strtol(text.substr(plus + 1, close - plus - 1).c_str(), nullptr, 16));
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence the deleter std::free. Names that are not
    // mangled C++ names, such as main, set a nonzero status and leave the class and method absent.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name) return pos;
    std::string qualified = name.get();
    // The parameter list goes first, or a "::" inside an argument type would be taken for the
    // separator below. "ns::Cls::run(ns::Arg)" ends as class "ns::Cls" and method "run".
    if (const auto args = qualified.find('('); args != std::string::npos) qualified.resize(args);
    const auto sep = qualified.rfind("::");
    if (sep == std::string::npos) return pos;
    pos.className = qualified.substr(0, sep);
    pos.methodName = qualified.substr(sep + 2);
    return pos;
}

}  // namespace

std::string Utils::stacktrace(int depth) const {
    // The whole stack: the outermost frames are the ones kept.
    std::vector<void*> frames(256);
    const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    std::vector<PosInfos> stack;
    if (count > 0) {
        // backtrace_symbols returns one malloc block that holds the pointers and their texts, so a
        // single free releases it and the strings must not be freed one by one.
        std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames.data(), count), std::free);
        // When the symbols cannot be had, each frame still adds an empty entry, so the line count
        // stays that of the stack. The order stays innermost first, as format_stacktrace expects.
        for (int i = 0; i < count; ++i) stack.push_back(symbols ? frame_of(symbols.get()[i]) : PosInfos{});
    }
    return format_stacktrace(stack, depth);
}

// With entries a, b, c (a innermost) and depth 2 the text lists c, then b. A stack of one entry or
// none, or a depth of zero or less, leaves just the leading line feed.
std::string Utils::format_stacktrace(const std::vector<PosInfos>& innermost_first, int depth) {
    std::string out = "\n";
    // Drop the innermost entry (the call asking for the trace), outermost first.
    std::vector<PosInfos> entries;
    if (innermost_first.size() > 1) entries.assign(innermost_first.rbegin(), innermost_first.rend() - 1);
    // The size is capped before the cast so that it fits an int and can be compared with the
    // signed depth.
    const int total = std::min(static_cast<int>(std::min<std::size_t>(entries.size(), 1u << 30)), depth);
    for (int i = 0; i < total; ++i) {
        const PosInfos& e = entries[static_cast<std::size_t>(i)];
        // An incomplete entry writes no text but still gets its line feed below, which shows as an
        // empty line.
        if (e.fileName && e.lineNumber && e.className && e.methodName)
            out += "   at " + *e.fileName + ":" + std::to_string(*e.lineNumber) + ": " + *e.className + "." +
                   *e.methodName;
        if (i + 1 < total) out += "\n";
    }
    return out;
}

bool Utils::path_is_relative(std::string_view path) const {
    if (!path.empty() && (path[0] == '#' || path[0] == '/')) return false;
    // Besides drive paths such as "C:\a" and "C:/a", the second test catches any scheme followed
    // by a slash, as in "file:/a".
    if (path.find(":\\") != std::string_view::npos || path.find(":/") != std::string_view::npos) return false;
    const auto position = [&path](std::string_view what) -> long {
        const std::size_t at = path.find(what);
        return at == std::string_view::npos ? -1 : static_cast<long>(at);
    };
    const long s = position("//");
    if (s < 0) return true;
    return s > position("#") || s > position("?");
}

// The first cached frame decides the naming style, and the style's pattern then filters the
// platform's asset list. With "walk_1.png" cached, "walk_2.png" is found, while "walk_12.png" is
// not, since no word boundary follows its first digit. The extension and `first` serve only the
// cache test.
std::vector<std::string> Utils::find_assets_image_sequence(const std::string& name, const std::string& extension,
                                                           const std::string& first) const {
    // The frame number is one digit ending at a word boundary, after the name,
    // "_" or "-"; the name is matched as literal text, in any case.
    std::string quoted = "(";
    quoted += quote_pattern(name);
    quoted += ")";
    const struct {
        std::string id, pattern;
    } candidates[] = {
        {name + first + extension, quoted + "(\\d\\b)"},
        {name + "_" + first + extension, quoted + "(_\\d\\b)"},
        {name + "-" + first + extension, quoted + "(-\\d\\b)"},
    };
    const auto cached = [this](const std::string& id) { return host_.resource_cached && host_.resource_cached(id); };
    const auto chosen =
        std::find_if(std::begin(candidates), std::end(candidates), [&](const auto& c) { return cached(c.id); });
    if (chosen == std::end(candidates)) return {};

    const Regex regex(chosen->pattern, Regex::caseless);
    std::vector<std::string> found;
    if (host_.asset_ids) {
        for (const std::string& id : host_.asset_ids())
            if (regex.find(id)) found.push_back(id);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Finds the line breaks with the least sum of cubed leftover widths by dynamic programming over
// the words. With column 6 and the words aa, bb, cc, both "aa bb" / "cc" and "aa" / "bb cc" cost
// 27, and the tie rule picks the second. The last line is charged like the others.
std::vector<std::string> Utils::text_wrap_column_knuth_plass(const std::string& text, int column) const {
    std::vector<std::string> words;
    const Regex word(R"((\b[^\s]+\b))", Regex::multiline);
    for (std::size_t offset = 0; offset < text.size();) {
        const auto m = word.find(text, offset);
        if (!m) break;
        words.emplace_back(m->group(text, 1));
        // Moves at least one byte on, so the loop ends even if a match were empty.
        offset = std::max(m->end(0), offset + 1);
    }
    // Text without any word is laid out whole as one word, so the result has at least one line.
    if (words.empty()) words.push_back(text);

    // cost[i]: the least total charge of laying out words 1..i; start[i]: the
    // first word of the last of those lines. Charges are kept as doubles so
    // that wide columns cannot overflow.
    const std::size_t n = words.size();
    std::vector<double> cost(n + 1, 0.0);
    std::vector<std::size_t> start(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        double best = std::numeric_limits<double>::infinity();
        std::size_t best_k = 0;
        std::int64_t chars = 0;
        // Tries lines that end at word i and reach back to word k. The width only grows as k
        // falls, so the first line that is too wide ends the search.
        for (std::size_t k = i; k >= 1; --k) {
            chars += static_cast<std::int64_t>(words[k - 1].size());
            // Word bytes, plus one blank between neighbours, plus one more that keeps the line
            // shorter than the column.
            const std::int64_t width = chars + static_cast<std::int64_t>(i - k) + 1;
            if (width > column) break;
            const double slack = static_cast<double>(column - width);
            const double candidate = slack * slack * slack + cost[k - 1];
            if (candidate <= best) {  // on a tie the longer line wins
                best = candidate;
                best_k = k;
            }
        }
        if (best_k == 0) {
            // A word too long for any line stands on a line of its own.
            best = cost[i - 1];
            best_k = i;
        }
        cost[i] = best;
        start[i] = best_k;
    }

    std::vector<std::string> lines;
    // Walks the breaks back from the last word. start[j] lies between 1 and j, so j falls each
    // round and reaches 0, and the lines come out last first until the reverse below.
    for (std::size_t j = n; j >= 1; j = start[j] - 1) {
        std::string line;
        for (std::size_t k = start[j]; k <= j; ++k) {
            if (k > start[j]) line += ' ';
            line += words[k - 1];
        }
        lines.push_back(std::move(line));
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
}

std::string Utils::text_wrap_column(const std::string& text, const std::string& newline, int column) const {
    // A count of 0 would build the quantifier {1,0}, whose bounds are out of order.
    if (column < 1) throw std::runtime_error("Regexp compilation error : the column count must be at least 1");
    const std::string count = std::to_string(column);
    // Up to `column` characters followed by blanks or a line end (taking the
    // blanks and one line feed), or else exactly `column` characters of a word
    // too long for a line. Malformed UTF-8 is never matched and passes through.
    const Regex regex("(.{1," + count + "})(?: +|$)\n?|(.{" + count + "})",
                      Regex::caseless | Regex::multiline | Regex::utf);
    std::string out;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto m = regex.find(text, offset);
        if (!m) break;
        const std::size_t at = m->start(0);
        // Copies what the match skipped, such as the line feed of an empty line, which '.' does
        // not match.
        out.append(text, offset, at - offset);
        // The groups belong to different alternatives, so only one of them takes part in a given
        // match.
        out += m->group(text, 1);
        out += m->group(text, 2);
        out += newline;
        offset = std::max(m->end(0), at + 1);
    }
    if (offset < text.size()) out.append(text, offset);
    // Each piece was followed by `newline`, including the last, so trailing whitespace is cut
    // here, along with any that ended the text. Text of nothing but whitespace becomes empty.
    const std::size_t keep = out.find_last_not_of(" \t\n\v\f\r");
    out.erase(keep == std::string::npos ? 0 : keep + 1);
    return out;
}

std::string Utils::bytes_to_string(int count, int precision) const {
    // The divisor is the natural logarithm of 1024, so the floor is the number of whole powers of
    // 1024 in the count: 5000000 gives 2, the index of "MB".
    const int index = Maths::to_int32(std::floor(std::log(static_cast<double>(count)) / 6.931471805599453));
    double value = count / std::pow(1024.0, index);
    const double p = std::pow(10.0, precision);
    // Scaling, cutting to an integer and scaling back drops the surplus decimals: 4.76837 with
    // precision 3 becomes 4768, then 4.768.
    value = Maths::to_int32(value * p) / p;
    const bool known = index >= 0 && index < static_cast<int>(_byte_levels.size());
    return base::format_g15(value) + " " +
           (known ? _byte_levels[static_cast<std::size_t>(index)] : std::string("null"));
}

std::shared_ptr<base::Bytes> Utils::array_to_bytes(const std::vector<int>* values) const {
    if (!values) return nullptr;
    auto bytes = base::Bytes::alloc(values->size());
    // The mask wraps values outside a byte: 256 becomes 0 and -1 becomes 255.
    for (std::size_t i = 0; i < values->size(); ++i) bytes->data()[i] = static_cast<std::uint8_t>((*values)[i] & 0xFF);
    return bytes;
}

// Each colour is scaled by alpha / 255 and cut to an integer: 200 at alpha 128 becomes 100. Alpha
// itself is kept, so a second pass over the same pixels would darken them again.
std::span<std::uint8_t> Utils::premultiply_alpha(std::span<std::uint8_t> pixels) const {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const double a = pixels[i + 3] / 255.0;
        for (std::size_t c = i; c < i + 3; ++c) pixels[c] = static_cast<std::uint8_t>(Maths::to_int32(pixels[c] * a));
    }
    return pixels;
}

std::span<std::uint8_t> Utils::premultiply_alpha_normalized(std::span<std::uint8_t> pixels) const {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        // Alpha 1 keeps the colour byte and alpha 0 clears it, with no division by 255.
        for (std::size_t c = i; c < i + 3; ++c) pixels[c] = static_cast<std::uint8_t>((pixels[c] * a) & 0xFF);
    }
    return pixels;
}

}  // namespace zoro::utils

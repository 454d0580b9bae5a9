#pragma once
// The engine's utility object: unique ids (short base-62 texts naming every
// engine object), string hashes, a second id form, readable byte counts,
// numbered image sequences of sprite animations, alpha premultiplication,
// column text wrapping and a few text functions for positions, stacks and
// paths. One instance lives while the engine runs.
//
// What it reads from the running engine (whether the resource cache holds an
// id, the platform's list of asset ids, the platform's time stamp) comes
// through `Host`, which the engine core fills in when it creates the object.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "zoro_support/utils/GeometryUtils.h"
#include "zoro_support/utils/Random.h"

namespace zoro::utils {

// A source position as debug traces carry it; any part may be absent.
struct PosInfos {
    std::optional<std::string> fileName;
    std::optional<int> lineNumber;
    std::optional<std::string> className;
    std::optional<std::string> methodName;
};

class Utils final {
public:
    struct Host {
        std::function<bool(const std::string&)> resource_cached;  // the resource cache holds the id
        std::function<std::vector<std::string>()> asset_ids;      // the platform's asset ids, in order
        std::function<double()> timestamp;                        // the platform time stamp, in seconds
    };

    explicit Utils(Host host = {});

    // "file:line:(Class:method)", absent parts written "null" (line: 0).
    std::string pos_info(const PosInfos& pos) const;
    // The base-62 text of the value, or of a random integer in [0, 2147483647)
    // when absent. A negative value gives "-".
    std::string uniqueid(std::optional<int> value = std::nullopt) const;
    int uniquehash() const;
    int hash(std::string_view text) const;
    // djb2 over the text's bytes.
    int hashdjb2(std::string_view text) const;
    // 32 lower-case hexadecimal digits: the MD5 digest of a random number.
    std::string uniqueid2() const;
    // The call stack, outermost first, as the C library's backtrace reports it:
    // a frame of a named C++ function reads "at module:offset: Class.method"
    // (no line numbers are known, so the offset into the function stands in
    // for one); frames without such a name give empty lines.
    std::string stacktrace(int depth = 100) const;
    bool path_is_relative(std::string_view path) const;
    // The asset ids of the numbered frames of an image sequence (name1.png,
    // name_1.png or name-1.png and their siblings), sorted byte-wise; empty
    // unless the first frame is already cached.
    std::vector<std::string> find_assets_image_sequence(const std::string& name, const std::string& extension = ".png",
                                                        const std::string& first = "1") const;
    // Minimum-raggedness wrap into lines of fewer than `column` characters.
    std::vector<std::string> text_wrap_column_knuth_plass(const std::string& text, int column = 80) const;
    // Greedy wrap into lines of at most `column` characters, joined by `newline`.
    std::string text_wrap_column(const std::string& text, const std::string& newline = "\n", int column = 80) const;
    // "1.5 Kb", "1.907 MB"; precision is the count of decimals kept (cut, not rounded).
    std::string bytes_to_string(int count, int precision = 3) const;
    // Byte i is the low 8 bits of element i; no array gives no buffer.
    std::shared_ptr<base::Bytes> array_to_bytes(const std::vector<int>* values) const;
    // RGBA pixels, in place; a partial pixel at the end is left alone.
    std::span<std::uint8_t> premultiply_alpha(std::span<std::uint8_t> pixels) const;
    // The same with whole-number products (low 8 bits kept): right only for
    // bytes of 0 or 1.
    std::span<std::uint8_t> premultiply_alpha_normalized(std::span<std::uint8_t> pixels) const;

    // The stacktrace text for a given stack, innermost entry first.
    static std::string format_stacktrace(const std::vector<PosInfos>& innermost_first, int depth);

    GeometryUtils geometry;
    // The engine's repeatable generator, seeded once from the unseeded source.
    std::shared_ptr<Random> random;

private:
    Host host_;
    const std::vector<std::string> _byte_levels{"bytes", "Kb", "MB", "GB", "TB"};
};

}  // namespace zoro::utils

#pragma once
// One compiled PCRE2 pattern (8-bit code units). The compiled pattern is
// immutable once made, so one instance may be shared and searched from many
// places; every search returns its own match.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoro::utils {

class Regex {
public:
    // Compile options, combined with `|`.
    enum Flags : std::uint32_t {
        none = 0,
        caseless = 1u << 0,   // letters match without regard to case
        multiline = 1u << 1,  // ^ and $ match at every line
        utf = 1u << 2,        // the subject is UTF-8; malformed sequences never match
    };

    // The groups of one match. Bounds are byte offsets into the subject; a
    // group that took no part in the match has no bounds.
    class Match {
    public:
        bool matched(std::size_t group) const { return group < bounds_.size() && bounds_[group].first != unset; }
        std::size_t start(std::size_t group) const { return matched(group) ? bounds_[group].first : unset; }
        std::size_t end(std::size_t group) const { return matched(group) ? bounds_[group].second : unset; }
        // The text of the group inside `subject` (the text searched); empty
        // for a group that did not match.
        std::string_view group(std::string_view subject, std::size_t group) const;

        static constexpr std::size_t unset = static_cast<std::size_t>(-1);

    private:
        friend class Regex;
        std::vector<std::pair<std::size_t, std::size_t>> bounds_;
    };

    // Throws std::runtime_error "Regexp compilation error : <reason>".
    explicit Regex(std::string_view pattern, std::uint32_t flags = none);

    // The first match at or after `offset`, or nothing. A failure of the
    // matcher itself throws std::runtime_error "Regexp matching error : <reason>".
    std::optional<Match> find(std::string_view subject, std::size_t offset = 0) const;

private:
    struct Code;
    std::shared_ptr<const Code> code_;
};

}  // namespace zoro::utils

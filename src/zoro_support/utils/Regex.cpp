/*
 * Wraps PCRE2: the constructor compiles a pattern into a Code behind a shared pointer, and find
 * runs it with match data made for that call, so copies of a Regex share the pattern but no search
 * state. Library errors become std::runtime_error, while a plain miss is an empty optional.
 */
#include "zoro_support/utils/Regex.h"

#include <new>
#include <stdexcept>

// Must come before pcre2.h, which uses it to map the generic names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace zoro::utils {

namespace {

std::string message(int error) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(error, buffer, sizeof buffer);
    return n < 0 ? "error " + std::to_string(error) : std::string(reinterpret_cast<const char*>(buffer));
}

std::uint32_t pcre_options(std::uint32_t flags) {
    std::uint32_t options = 0;
    if (flags & Regex::caseless) options |= PCRE2_CASELESS;
    if (flags & Regex::multiline) options |= PCRE2_MULTILINE;
    if (flags & Regex::utf) options |= PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    return options;
}

struct MatchDataFree {
    void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};

}  // namespace

// Owns the compiled pattern; copying is deleted so that it is freed once. pcre2_code_free accepts
// null, which is what remains when compilation fails.
struct Regex::Code {
    pcre2_code* code = nullptr;
    Code() = default;
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;
    ~Code() { pcre2_code_free(code); }
};

// A match stores offsets only, so the caller must pass the same text that was searched.
std::string_view Regex::Match::group(std::string_view subject, std::size_t g) const {
    if (!matched(g)) return {};
    return subject.substr(bounds_[g].first, bounds_[g].second - bounds_[g].first);
}

Regex::Regex(std::string_view pattern, std::uint32_t flags) {
    auto code = std::make_shared<Code>();
    int error = 0;
    PCRE2_SIZE error_offset = 0;
    code->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), pcre_options(flags),
                               &error, &error_offset, nullptr);
    if (!code->code) throw std::runtime_error("Regexp compilation error : " + message(error));
    code_ = std::move(code);
}

std::optional<Regex::Match> Regex::find(std::string_view subject, std::size_t offset) const {
    // Sized from the pattern's group count, so the groups all fit and a successful rc is at least
    // 1.
    std::unique_ptr<pcre2_match_data, MatchDataFree> data(pcre2_match_data_create_from_pattern(code_->code, nullptr));
    if (!data) throw std::bad_alloc();
    // The whole subject goes in with an offset, so lookbehinds and ^ still see the text before it.
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), offset, 0,
                               data.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (rc < 0) throw std::runtime_error("Regexp matching error : " + message(rc));
    // rc counts the groups up to the highest one set; the rest are unset.
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    Match m;
    m.bounds_.reserve(static_cast<std::size_t>(rc));
    for (int g = 0; g < rc; ++g) {
        const PCRE2_SIZE s = ovector[2 * g];
        const PCRE2_SIZE e = ovector[2 * g + 1];
        // A group below rc can be unset too: (a)|(b) on "b" gives rc 3 with group 1 unset.
        if (s == PCRE2_UNSET)
            m.bounds_.emplace_back(Match::unset, Match::unset);
        else
            m.bounds_.emplace_back(s, e);
    }
    return m;
}

}  // namespace zoro::utils

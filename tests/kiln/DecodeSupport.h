#pragma once
// Helpers of the file-stream, decoder and slot tests: capturing the native log
// and building byte arrays.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/Dynamic.h"
#include "kiln/common/Log.h"
#include "support/Support.h"

namespace decodetest {

// Collects the native log's lines while it lives, at the level given.
class LogCapture {
public:
    explicit LogCapture(int level = 3) : saved_level_(kiln::native::log_level()) {
        SDL_LogGetOutputFunction(&saved_fn_, &saved_data_);
        SDL_LogSetOutputFunction(&LogCapture::collect, this);
        kiln::native::set_log_level(level);
    }
    ~LogCapture() {
        SDL_LogSetOutputFunction(saved_fn_, saved_data_);
        kiln::native::set_log_level(saved_level_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool has(const std::string& line) const { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); }
    bool has_prefix(const std::string& prefix) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    std::string all() const {
        std::string out;
        for (const auto& l : lines_) out += l + "\n";
        return out;
    }

private:
    static void collect(void* self, int, SDL_LogPriority, const char* message) {
        static_cast<LogCapture*>(self)->lines_.emplace_back(message);
    }

    int saved_level_;
    SDL_LogOutputFunction saved_fn_ = nullptr;
    void* saved_data_ = nullptr;
    std::vector<std::string> lines_;
};

// A decoder fixture. Not found by this header's own path: a compiler cache
// with a base folder spells the include folders, and so this header's
// __FILE__, relative to the build folder, which is not the folder the tests
// run in.
inline std::string fixture(const std::string& name) { return testsupport::fixture("decoders/" + name); }

inline std::shared_ptr<base::Bytes> bytes_of(const std::string& s) { return base::Bytes::of_string(s); }

inline std::string text_of(const base::Dynamic& bytes) {
    auto b = bytes.as<base::Bytes>();
    return b ? b->to_string() : std::string("<not bytes>");
}

}  // namespace decodetest

#include "autoplay/ScreenCheck.h"

#include <GL/glew.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "autoplay/Run.h"
#include "prism/Renderer.h"
#include "zoro/Zoro.h"

namespace {

// The screenshots' deflate stream, by zlib at its quickest: the writer's own
// compressor costs a run more time than all its clicking.
unsigned char* quickDeflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS quickDeflate
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace game::autoplay {

void ScreenCheck::postrender() {
    // The game skips drawing a frame that would show what the last one
    // showed, as it does for a player; such a frame leaves nothing new
    // in the back buffer. A reading that is due is made from the next
    // frame, which is then drawn for it.
    if (const auto& renderer = zoro::Zoro::renderer; renderer && renderer->frame_kept) {
        if (engineNow() >= m_nextPlainSample || !m_pendingShot.empty()) renderer->invalidate();
        return;
    }
    if (engineNow() >= m_nextPlainSample) {
        m_nextPlainSample = engineNow() + PLAIN_SAMPLE_SECONDS;
        samplePlain();
    }
    if (m_pendingShot.empty()) return;
    if (m_pendingShot != "failure" && !atRest()) return;
    const std::string label = m_pendingShot;
    m_pendingShot.clear();
    screenshot(label);
}

void ScreenCheck::dump(const std::string& label, const Targets& targets) {
    std::ostringstream line;
    line << "targets " << label << ":";
    for (const auto& t : targets) line << " " << t.name << "@" << t.x << "," << t.y << "#" << t.count;
    if (m_dumped.insert(line.str()).second) log(line.str());
}

void ScreenCheck::screenshot(const std::string& label) {
    const Timed timed(m_time, "player screenshot");
    const int w = windowWidth();
    const int h = windowHeight();
    // The writer turns the rows, which come bottom up, the right way round.
    const std::vector<unsigned char> pixels = readFrame();
    // Up to eight colours, from the top row on.
    std::set<std::uint32_t> colours;
    for (int y = h - 1; y >= 0 && colours.size() < 8; --y)
        for (int x = 0; x < w && colours.size() < 8; ++x) {
            const unsigned char* px = &pixels[(static_cast<std::size_t>(y) * w + x) * 3];
            colours.insert(px[0] << 16 | px[1] << 8 | px[2]);
        }
    ++m_shotCount;
    char name[160];
    std::snprintf(name, sizeof name, "%03d-%s.png", m_shotCount, label.c_str());
    const std::string seen = std::string(name) + " colours " + std::to_string(colours.size());
    LayoutCheck::run().shot(name, w, h);
    // Without a folder only the failure's screenshot is written, into the
    // current folder.
    std::string folder = m_shots;
    if (folder.empty() && m_failed) {
        char cwd[4096];
        folder = getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    if (folder.empty()) return log("screen " + seen + " (not written: KESTLUND_AUTOPLAY_SHOTS is not set)");
    const std::string path = folder + "/" + name;
    // One filter for every row: choosing among the five costs more than it saves.
    stbi_write_force_png_filter = 1;
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), w, h, 3, pixels.data(), w * 3))
        return log("screen " + seen + " (could not write " + path + ")");
    log("screenshot " + seen + " written to " + path);
    // A fade passes through plain frames; a screen that stays plain is caught by
    // the sampling in `postrender`.
}

bool ScreenCheck::atRest() {
    // A shot shows the screen at rest: every text and picture where the frame
    // before drew it. Slides run on tween time, and some on a clock of their
    // own, so a target standing still for a few searches does not show that
    // everything else has arrived; a hint that bobs for ever is shot once
    // the wait is over.
    std::vector<LayoutBox> boxes = drawnTexts();
    if (!m_restSince) m_restSince = engineNow();
    const auto same = [](const LayoutBox& a, const LayoutBox& b) {
        return a.name == b.name && a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    const bool still =
        m_restBoxes && std::equal(m_restBoxes->begin(), m_restBoxes->end(), boxes.begin(), boxes.end(), same);
    m_restBoxes = std::move(boxes);
    if (!still && engineNow() - *m_restSince < REST_LIMIT_SECONDS + tweenSeconds(REST_LIMIT_TWEEN_SECONDS)) {
        // The next frame is drawn to be compared, even where nothing moves.
        if (const auto& renderer = zoro::Zoro::renderer) renderer->invalidate();
        return false;
    }
    m_restBoxes.reset();
    m_restSince.reset();
    return true;
}

std::vector<unsigned char> ScreenCheck::readFrame() const {
    // Opaque pixels of the frame just drawn, straight from the buffer.
    const int w = windowWidth(), h = windowHeight();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void ScreenCheck::samplePlain() {
    const Timed timed(m_time, "player plain-screen sample");
    // Every pixel: the splash's thin lines of text fall between the points of
    // any sparse grid.
    const std::vector<unsigned char> pixels = readFrame();
    bool plain = true;
    for (std::size_t i = 3; i < pixels.size() && plain; i += 3)
        plain = pixels[i] == pixels[0] && pixels[i + 1] == pixels[1] && pixels[i + 2] == pixels[2];
    if (!plain) {
        m_plainSince.reset();
        return;
    }
    if (!m_plainSince) m_plainSince = engineNow();
    const double plainFor = engineNow() - *m_plainSince;
    if (plainFor >= PLAIN_LIMIT_SECONDS + tweenSeconds(PLAIN_LIMIT_TWEEN_SECONDS)) {
        m_stayedPlain(plainFor);
    }
}

}  // namespace game::autoplay

/*
 * Plays the running game by feeding it input events and reports on stdout whether the ending named
 * by the strategy came up. A frame takes at most one step other than a wait from a queue; when the
 * queue is empty, the screen's name and the targets found on it decide what is queued next. A
 * change of screen empties the queue, then queues a pause and usually a screenshot. A shot step
 * only leaves a request, which the postrender handler carries out. `InstallFromEnvironment` has to
 * come before `Frame`, which counts its own calls as frames.
 */
#include "game/autoplay/AutoPlayer.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "game/MouseEventHandler.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/components/MouseEvents.h"
#include "zoro/Emitter.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/State.h"
#include "zoro/States.h"
#include "zoro/Visual.h"
#include "zoro/Zoro.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace game::autoplay {

namespace {

// One queued input or pause. `kind` decides which fields count: x and y for the mouse steps,
// `frames` for a wait, `label` for a shot, `keycode` for a key. The push helpers fill it by
// position, so the order of the fields matters.
struct Step {
    enum Kind { move, down, up, key, wait, shot, quit } kind = wait;
    int x = 0;
    int y = 0;
    int frames = 0;
    std::string label;
    SDL_Keycode keycode = 0;
};

// A target of the mouse router as found on screen: the window pixel nearest to
// the middle of the pixels where it is the topmost target.
struct Target {
    std::shared_ptr<zoro::Entity> entity;
    std::string name;
    int x = 0;
    int y = 0;
    // How many points of the scan grid hit this target, not its area in pixels.
    int count = 0;
};

class Player {
public:
    Player(std::shared_ptr<zoro::States> machine, std::string strategy, std::string shots)
        : m_machine(std::move(machine)), m_strategy(std::move(strategy)), m_shots(std::move(shots)) {}

    void frame();
    // Runs after the frame is drawn, before it is shown: the back buffer then
    // holds the whole frame.
    void postrender() {
        // An empty label means no request. It is cleared below because this runs after every frame
        // and one request must give one picture.
        if (m_pendingShot.empty()) return;
        const std::string label = m_pendingShot;
        m_pendingShot.clear();
        screenshot(label);
    }

private:
    std::shared_ptr<zoro::States> m_machine;
    std::string m_strategy;
    std::string m_shots;
    std::deque<Step> m_steps;
    long m_frame = 0;
    std::string m_screen;
    long m_screenFrames = 0;
    int m_shotCount = 0;
    std::set<std::string> m_dumped;
    int m_cursorX = 480;
    int m_cursorY = 320;
    bool m_done = false;
    std::string m_pendingShot;

    std::string screenName() const {
        return m_machine && m_machine->current_state ? m_machine->current_state->name : std::string();
    }
    void log(const std::string& line) const { std::cout << "autoplay: " << line << std::endl; }
    void fail(const std::string& why) {
        std::cout << "autoplay: error " << why << std::endl;
        m_steps.clear();
        m_steps.push_back({Step::quit});
    }

    void pushMove(int x, int y) { m_steps.push_back({Step::move, x, y}); }
    void pushWait(int frames) { m_steps.push_back({Step::wait, 0, 0, frames}); }
    // Move, press and release lie two idle frames apart, so the game can deal with each event, and
    // with the pointer's new place before the press, in a frame of its own.
    void pushClick(int x, int y) {
        pushMove(x, y);
        pushWait(2);
        m_steps.push_back({Step::down, x, y});
        pushWait(2);
        m_steps.push_back({Step::up, x, y});
        pushWait(2);
    }
    void pushDrag(int x0, int y0, int x1, int y1) {
        pushMove(x0, y0);
        pushWait(2);
        m_steps.push_back({Step::down, x0, y0});
        pushWait(2);
        const int n = 12;
        for (int i = 1; i <= n; ++i) {
            pushMove(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
            pushWait(1);
        }
        pushWait(3);
        m_steps.push_back({Step::up, x1, y1});
        pushWait(4);
    }
    void pushKey(SDL_Keycode k) { m_steps.push_back({Step::key, 0, 0, 0, {}, k}); }
    void pushShot(const std::string& label) { m_steps.push_back({Step::shot, 0, 0, 0, label}); }

    void run(const Step& step);
    void decide();
    std::vector<Target> scan() const;
    void dump(const std::string& label, const std::vector<Target>& targets);
    void screenshot(const std::string& label);
    void ending();
};

Uint32 windowId() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
}

void Player::run(const Step& step) {
    SDL_Event e{};
    switch (step.kind) {
        case Step::move:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId();
            e.motion.x = step.x;
            e.motion.y = step.y;
            // The distance is taken before the stored position changes: from 480,320 to 100,50 it
            // is -380 and -270.
            e.motion.xrel = step.x - m_cursorX;
            e.motion.yrel = step.y - m_cursorY;
            e.motion.state = 0;
            m_cursorX = step.x;
            m_cursorY = step.y;
            SDL_PushEvent(&e);
            break;
        case Step::down:
        case Step::up:
            e.type = step.kind == Step::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = step.kind == Step::down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = step.x;
            e.button.y = step.y;
            SDL_PushEvent(&e);
            break;
        case Step::key:
            for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                SDL_Event k{};
                k.type = type;
                k.key.windowID = windowId();
                k.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                k.key.keysym.sym = step.keycode;
                k.key.keysym.scancode = SDL_GetScancodeFromKey(step.keycode);
                SDL_PushEvent(&k);
            }
            break;
        case Step::shot:
            m_pendingShot = step.label;
            break;
        case Step::quit:
            // Set before the shutdown, so that a frame call still to come returns at once.
            m_done = true;
            zoro::Zoro::shutdown();
            break;
        case Step::wait:
            break;
    }
}

// Asks the mouse router at grid points 8 pixels apart (4, 12, 20 and so on) which entity is on top
// there, and gathers the points by entity. Covered parts of a target do not count, and a target
// smaller than the grid can slip between the points. Without a screen the result is empty.
std::vector<Target> Player::scan() const {
    std::vector<Target> out;
    const auto screen = zoro::Zoro::screen();
    if (!screen) return out;
    const int w = static_cast<int>(screen->get_w());
    const int h = static_cast<int>(screen->get_h());
    auto& router = MouseEventHandler::Instance();
    struct Acc {
        std::shared_ptr<zoro::Entity> entity;
        std::vector<std::pair<int, int>> points;
    };
    std::map<zoro::Entity*, Acc> found;
    // The map sorts by address, which can differ from run to run. This list keeps the order in
    // which targets were first hit, top row first and left to right, so the log and the choice of
    // a first match follow the screen.
    std::vector<zoro::Entity*> order;
    const int stepPx = 8;
    for (int y = stepPx / 2; y < h; y += stepPx)
        for (int x = stepPx / 2; x < w; x += stepPx) {
            const auto listener = router.getDeepestObject(prism::Vector(x, y));
            if (!listener) continue;
            const auto entity = listener->get_entity();
            if (!entity) continue;
            auto& acc = found[entity.get()];
            if (!acc.entity) {
                acc.entity = entity;
                order.push_back(entity.get());
            }
            acc.points.emplace_back(x, y);
        }
    for (zoro::Entity* key : order) {
        const Acc& acc = found[key];
        double cx = 0, cy = 0;
        for (const auto& [x, y] : acc.points) cx += x, cy += y;
        cx /= static_cast<double>(acc.points.size());
        cy /= static_cast<double>(acc.points.size());
        // The mean of the points may lie in a gap or under another entity, so the hit point
        // nearest to it is taken. Points at x 4, 12 and 20 in one row give 12; with only 4 and 12
        // the mean is 8, both are equally near, and the first one stays.
        std::pair<int, int> best = acc.points.front();
        double bestD = 1e18;
        for (const auto& p : acc.points) {
            const double d = (p.first - cx) * (p.first - cx) + (p.second - cy) * (p.second - cy);
            if (d < bestD) bestD = d, best = p;
        }
        out.push_back({acc.entity, acc.entity->get_name(), best.first, best.second,
                       static_cast<int>(acc.points.size())});
    }
    return out;
}

void Player::dump(const std::string& label, const std::vector<Target>& targets) {
    std::ostringstream line;
    line << "targets " << label << ":";
    for (const auto& t : targets) line << " " << t.name << "@" << t.x << "," << t.y << "#" << t.count;
    // The whole line is the key: a screen looked at again logs its targets only if a name, place
    // or count has changed.
    if (m_dumped.insert(line.str()).second) log(line.str());
}

void Player::screenshot(const std::string& label) {
    const auto screen = zoro::Zoro::screen();
    if (!screen) return;
    const int w = static_cast<int>(screen->get_w());
    const int h = static_cast<int>(screen->get_h());
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Rows come bottom up; opaque pixels, top row first, for the file.
    std::vector<unsigned char> rows(pixels.size());
    std::set<std::uint32_t> colours;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* src = &pixels[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
            unsigned char* dst = &rows[(static_cast<std::size_t>(y) * w + x) * 4];
            dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255;
            // Collecting stops at eight colours, since the test below only asks whether there is
            // more than one; a logged 8 means eight or more.
            if (colours.size() < 8) colours.insert(src[0] << 16 | src[1] << 8 | src[2]);
        }
    ++m_shotCount;
    char name[160];
    std::snprintf(name, sizeof name, "%03d-%s.png", m_shotCount, label.c_str());
    if (!m_shots.empty()) {
        const std::string path = m_shots + "/" + name;
        if (!stbi_write_png(path.c_str(), w, h, 4, rows.data(), w * 4)) log("could not write " + path);
    }
    log(std::string("screenshot ") + name + " colours " + std::to_string(colours.size()));
    if (colours.size() <= 1) fail("the screen stays plain (" + label + ")");
}

// Compares the ending picture visible in the scene with the strategy, which is thus the name of
// the expected ending. If several are visible, the last in the list counts. The shot is queued
// before the quit, and as each takes a frame of its own, the picture is saved before the shutdown.
void Player::ending() {
    static const char* const endings[] = {"bankrupt_ending", "good_ending_1", "good_ending_2", "bad_ending_1",
                                          "bad_ending_2"};
    std::string shown;
    for (const char* name : endings)
        if (const auto v = std::dynamic_pointer_cast<zoro::Visual>(zoro::Zoro::scene->get(name)))
            if (v->get_visible()) shown = name;
    const auto& p = Profile::Instance()->profileData;
    std::ostringstream line;
    line << "ending " << (shown.empty() ? "none" : shown) << " rebel " << p.rebelScore << " loyalist "
         << p.loyalistScore << " weeks_left " << WeekManager::getWeeksLeft();
    log(line.str());
    pushShot("ending-" + (shown.empty() ? std::string("none") : shown));
    if (shown != m_strategy) {
        // Not done through `fail`, which would empty the queue and lose the shot just pushed.
        m_steps.push_back({Step::quit});
        std::cout << "autoplay: error the ending is " << shown << ", not " << m_strategy << std::endl;
        return;
    }
    log("passed");
    m_steps.push_back({Step::quit});
}

void Player::decide() {
    const std::string name = screenName();
    const auto screen = zoro::Zoro::screen();
    const int cx = screen ? static_cast<int>(screen->get_w()) / 2 : 480;
    const int cy = screen ? static_cast<int>(screen->get_h()) / 2 : 320;
    const auto targets = scan();
    dump(name, targets);
    if (name == "EndState") {
        // Gives the ending time to appear. After the entry pause of 45 frames and the shot, this
        // test is reached in frames 47, 58 and 69 of the screen, and the third one passes.
        if (m_screenFrames < 60) return pushWait(10);
        return ending();
    }
    if (name == "MenuState") {
        // The first target whose name holds "new" or "start", in lower case, is clicked. With no
        // such target the click in the middle below is made instead.
        for (const auto& t : targets)
            if (t.name.find("new") != std::string::npos || t.name.find("start") != std::string::npos)
                return pushClick(t.x, t.y), pushWait(30);
    }
    pushClick(cx, cy);
    pushWait(20);
}

void Player::frame() {
    if (m_done) return;
    ++m_frame;
    const std::string name = screenName();
    if (name != m_screen) {
        log("screen " + name + " at frame " + std::to_string(m_frame));
        m_screen = name;
        m_screenFrames = 0;
        // The steps left over were aimed at the screen that has gone; their coordinates mean
        // nothing on the new one.
        m_steps.clear();
        pushWait(45);
        if (!name.empty() && name != "LoadingState") pushShot(name);
    }
    ++m_screenFrames;
    if (m_frame > 200000) return fail("the run takes too long");
    if (m_steps.empty()) decide();
    while (!m_steps.empty()) {
        Step& step = m_steps.front();
        if (step.kind == Step::wait) {
            // Counts down in place and leaves the step at the front. A wait of 2 returns in two
            // frames; in the third it is removed and the next step runs in that same frame.
            if (step.frames-- > 0) return;
            m_steps.pop_front();
            continue;
        }
        // Copied, because popping destroys the step that the reference names.
        const Step now = step;
        m_steps.pop_front();
        run(now);
        return;
    }
}

std::unique_ptr<Player>& player() {
    static std::unique_ptr<Player> p;
    return p;
}

}  // namespace

void AutoPlayer::InstallFromEnvironment(const std::shared_ptr<zoro::States>& machine) {
    const char* strategy = std::getenv("KESTLUND_AUTOPLAY");
    if (!strategy || !*strategy) return;
    const char* shots = std::getenv("KESTLUND_AUTOPLAY_SHOTS");
    player() = std::make_unique<Player>(machine, strategy, shots ? shots : "");
    static int token = 0;
    // The handler captures nothing and looks the player up when it is called, so it still works if
    // the player is replaced. The key is the address of a static, which outlives this call.
    zoro::Zoro::on(zoro::EngineEvent::postrender, zoro::EventHandler::keyed(&token, 1, [](const base::Dynamic&) {
                       if (player()) player()->postrender();
                   }));
    std::cout << "autoplay: strategy " << strategy << std::endl;
}

void AutoPlayer::Frame() {
    if (player()) player()->frame();
}

}  // namespace game::autoplay

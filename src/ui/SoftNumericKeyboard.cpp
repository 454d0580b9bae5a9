/*
 * Shows a twelve-key keypad and turns the release of a key into a number for one callback. show
 * calls create, which looks up the atlas, the texture and the frames, then builds a background
 * sprite and hangs the keys under its transform. A released key is identified by its entity name,
 * which is its index as text; that number goes through pressedButton to the input callback. hide
 * clears the callback as well as the sprites, so the owner has to set it again for each showing.
 */
#include "ui/SoftNumericKeyboard.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "ui/Hooks.h"
#include "ui/NumberText.h"
#include "ui/SpriteButton.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/JSONResource.h"

namespace ui {

namespace {

using Frame = zoro::importers::texturepacker::AtlasFramePtr;

constexpr int GL_NEAREST = 9728;
constexpr int KEYS = 12;

double number(double v) { return std::isnan(v) ? 0 : v; }
double width(const Frame& f) { return number(f->size.x); }
double height(const Frame& f) { return number(f->size.y); }

template <class T>
std::shared_ptr<T> cached(const char* id) {
    // Null covers three cases: no resource store yet, no entry under this id, or an entry of
    // another type. create reports them all as not loaded.
    return zoro::Zoro::resources ? std::dynamic_pointer_cast<T>(zoro::Zoro::resources->get(id)) : nullptr;
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(std::string("SoftNumericKeyboard:: ") + what);
}

base::Dynamic sprite_options(const std::string& name, const std::shared_ptr<prism::Texture>& texture,
                             const Frame& frame, std::shared_ptr<prism::Vector> pos,
                             std::shared_ptr<prism::Vector> origin, std::shared_ptr<prism::Vector> scale,
                             double depth) {
    const auto& uv = frame->uv;
    return base::Dynamic::map({
        {"name", name},
        {"texture", texture},
        {"pos", std::move(pos)},
        {"uv", std::make_shared<prism::Rectangle>(number(uv.x), number(uv.y), number(uv.w), number(uv.h))},
        {"size", std::make_shared<prism::Vector>(width(frame), height(frame))},
        {"origin", std::move(origin)},
        {"scale", std::move(scale)},
        {"color", std::make_shared<prism::Color>(1, 1, 1, 1)},
        {"depth", depth},
    });
}

// Where key i's bottom-left corner goes, in the background's pixels.
prism::Vector key_position(int i, const std::array<Frame, KEYS + 1>& keys, double H) {
    // The bottom row holds keys 6 to 10, the row above it 1 to 5, and the top row only 11 and 12,
    // in the second and fourth columns. With keys of 60 by 50 and H = 150, key 7 goes to (60,
    // 150), key 3 to (120, 100), key 11 to (60, 50) and key 12 to (180, 50).
    if (i >= 6 && i <= 10) return prism::Vector((i - 6) * width(keys[i]), H);
    if (i <= 5) return prism::Vector((i - 1) * width(keys[i]), H - height(keys[i]));
    const double across = i == 11 ? width(keys[1]) : 3 * width(keys[1]);
    return prism::Vector(across, H - 2 * height(keys[i]));
}

}  // namespace

const base::Reflection& SoftNumericKeyboard::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("SoftNumericKeyboard", &base::Object::static_reflection());
        r.property("isVisible", &SoftNumericKeyboard::isVisible);
        return r;
    }();
    return r;
}

void SoftNumericKeyboard::create() {
    // Everything is looked up before anything is built, so a missing piece
    // leaves no half keypad on the screen.
    const auto json = cached<zoro::resource::JSONResource>(ATLAS);
    if (!json || !json->asset) fail(std::string("atlas ") + ATLAS + " is not loaded");
    const auto texture = cached<prism::Texture>(TEXTURE);
    if (!texture) fail(std::string("texture ") + TEXTURE + " is not loaded");
    const auto atlas = zoro::importers::texturepacker::TexturePackerJSON::parse(json->asset->json);
    // A parse that yields no atlas ends in the same error as a missing bg frame, so atlas is not
    // null in the loop below.
    const Frame bg = atlas ? atlas->frame("bg") : nullptr;
    if (!bg) fail("the atlas has no frame bg");
    // One slot more than there are keys, so that index i is key i; slot 0 stays empty and must not
    // be read.
    std::array<Frame, KEYS + 1> keys;
    for (int i = 1; i <= KEYS; ++i) {
        keys[i] = atlas->frame(std::to_string(i));
        if (!keys[i]) fail("the atlas has no frame " + std::to_string(i));
    }

    m_buttons.clear();
    // This changes the cached texture itself, so whatever else draws with it gets nearest
    // filtering too.
    texture->set_filter_min(GL_NEAREST);
    texture->set_filter_mag(GL_NEAREST);

    const prism::Vector corner = percentage_to_pos(100, 100);
    const prism::Vector ratio = resolution_ratio();
    // The origin is the sprite's full size, so its bottom-right corner lands on the window corner.
    // The resolution ratio is applied here only; the keys have scale (1, 1) and receive it through
    // the parent transform.
    m_bg = zoro::Entity::create<zoro::Sprite>(sprite_options("soft_keyboard_bg", texture, bg,
                                                             std::make_shared<prism::Vector>(corner.x, corner.y),
                                                             std::make_shared<prism::Vector>(width(bg), height(bg)),
                                                             std::make_shared<prism::Vector>(ratio.x, ratio.y), 999));

    const double H = m_bg->get_size()->y;
    for (int i = 1; i <= KEYS; ++i) {
        const prism::Vector at = key_position(i, keys, H);
        // The name is functional: the release handler parses it back into the key number. The
        // origin (0, height) makes the position mean the key's bottom-left corner, as key_position
        // computes it, and depth 1000 puts the keys over the background at 999.
        auto key = zoro::Entity::create<SpriteButton>(sprite_options(
            std::to_string(i), texture, keys[i], std::make_shared<prism::Vector>(at.x, at.y),
            std::make_shared<prism::Vector>(0, height(keys[i])), std::make_shared<prism::Vector>(1, 1), 1000));
        key->get_transform()->set_parent(m_bg->get_transform());
        key->set_onDown([](auto& pressed) { pressed.set_color(std::make_shared<prism::Color>(0.5, 0.5, 0.5, 1)); });
        // The instance lives for the process, so the key may hold it plainly.
        key->set_onUp([this](auto& released) {
            // The colour comes back before the key is reported, because the callback may hide the
            // keypad and destroy this key.
            released.set_color(std::make_shared<prism::Color>(1, 1, 1, 1));
            pressedButton(read_whole_number(released.get_name()).value_or(0));
        });
        m_buttons.push_back(key);
    }
}

void SoftNumericKeyboard::pressedButton(int key) {
    if (!m_onInput) return;
    const InputCallback f = m_onInput;  // the callback may replace itself
    f(key == 10 ? 0 : key);
}

void SoftNumericKeyboard::show() {
    if (m_isVisible) return;
    create();
    // Set only after create returns: if it throws, the keypad still counts as hidden and the next
    // show tries again.
    m_isVisible = true;
}

void SoftNumericKeyboard::hide() {
    if (!m_isVisible) return;
    set_onInput({});
    if (m_bg) m_bg->destroy();
    m_bg = nullptr;
    // The destroyed keys stay in m_buttons until the next create clears it. A key whose callback
    // called hide is therefore still held while that callback finishes.
    for (const auto& key : m_buttons) key->destroy();
    m_isVisible = false;
}

bool SoftNumericKeyboard::isInside(const prism::Vector& p) const {
    if (!m_isVisible) return false;
    if (m_bg && m_bg->point_inside(p)) return true;
    for (const auto& key : m_buttons)
        if (key->point_inside(p)) return true;
    return false;
}

std::shared_ptr<SoftNumericKeyboard> SoftNumericKeyboard::Instance() {
    // Even a query such as IsVisible makes the instance, but no sprites are built until show.
    if (!m_instance) m_instance = std::make_shared<SoftNumericKeyboard>();
    return m_instance;
}

void SoftNumericKeyboard::Show() { Instance()->show(); }
void SoftNumericKeyboard::Hide() { Instance()->hide(); }
bool SoftNumericKeyboard::IsInside(const prism::Vector& p) { return Instance()->isInside(p); }
bool SoftNumericKeyboard::IsVisible() { return Instance()->isVisible(); }

}  // namespace ui

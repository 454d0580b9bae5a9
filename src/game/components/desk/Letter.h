#pragma once
// One reader's letter of the week. The component sits on the sprite of the
// opened letter (the large view) and builds the rest: the small view that
// hangs in the letter bundle, the two halves of the envelope around the open
// letter, and the letter's text. The sender's kind code picks the look of both
// views and their object kind. A letter whose whole sender is a journalist's
// code sets that journalist's absence as soon as it is built.
//
// The large view is parked just below the window; "show" slides it up to its
// open position, "hide" and a drag slide it back down ("hide" also wakes the
// desk, which the desk mat put to sleep when it opened the letter). Parked,
// the large view, its text and its envelope are hidden: off the window they
// would cost every frame and show nothing.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "game/LetterData.h"
#include "game/ParcelManager.h"
#include "prism/Vector.h"
#include "zoro/Component.h"

namespace zoro {
class Sprite;
class Text;
}  // namespace zoro

namespace game::components::desk {

class Letter final : public zoro::Component {
    BASE_REFLECTED(Letter)
public:
    // `data` may be null (no look, no text); `depth` is the small view's.
    Letter(LetterRef data, double depth);

    const std::shared_ptr<zoro::Sprite>& get_smallLetter() const { return m_smallLetter; }
    const std::shared_ptr<zoro::Sprite>& set_smallLetter(std::shared_ptr<zoro::Sprite> s) {
        return m_smallLetter = std::move(s);
    }
    const LetterRef& get_letterData() const { return m_letterData; }
    const std::shared_ptr<zoro::Sprite>& get_letterFront() const { return m_letterFront; }
    const std::shared_ptr<zoro::Sprite>& get_letterBack() const { return m_letterBack; }
    const std::shared_ptr<zoro::Text>& get_text() const { return m_text; }
    const prism::Vector& get_openPosition() const { return m_openPosition; }
    bool isParked() const { return m_parked; }

    // The journalist index 0 to 3 when the whole sender is a journalist's
    // code, else -1. A kind code is never a journalist's.
    static int senderToIndex(const std::string& sender);
    // The part of the sender that picks the look: before the first ":" when
    // that lies past the first character, else the whole text.
    static std::string kindCode(const std::string& sender);

    // Needs the record and a sprite entity.
    void onadded() override;
    // Builds the text (none for a poster).
    void init() override;

    void switchLetterSprites(const std::string& sender);
    // The payloads are ignored.
    void showSmall(const base::Dynamic& e);
    void hideSmall(const base::Dynamic& e);
    void showLarge(const base::Dynamic& e);
    void hideLarge(const base::Dynamic& e);
    void onDrop(const base::Dynamic& /*e*/) {}
    void onDragLetter(const base::Dynamic& e);
    void onEnterSmallLetter(const base::Dynamic& /*e*/) {}
    void onExitSmallLetter(const base::Dynamic& /*e*/) {}
    void onDragSmallLetter(const base::Dynamic& e);

private:
    std::shared_ptr<zoro::Sprite> large() const;
    std::shared_ptr<zoro::Sprite> envelopePart(const std::string& name, const std::string& frame, double depth);
    // The y at which the large view's top sits on the window's bottom edge.
    double parkedY() const;
    void slideSmallUp();
    void park();
    // Shows or hides the large view with its text and envelope.
    void showLargeParts(bool shown);

    std::shared_ptr<zoro::Sprite> m_smallLetter;
    std::shared_ptr<zoro::Sprite> m_letterBack;
    std::shared_ptr<zoro::Sprite> m_letterFront;
    LetterRef m_letterData;
    std::shared_ptr<zoro::Text> m_text;
    TexturePackerBundlePtr m_bundle;
    double m_depth = 0;
    prism::Vector m_openPosition;
    bool m_parked = false;
    // Whether the look has an envelope around the open letter.
    bool m_pocket = true;
};

}  // namespace game::components::desk

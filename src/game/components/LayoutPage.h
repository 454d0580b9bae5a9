#pragma once
// The small block that stands for one article in the article tray of the
// distribution screen: a card showing the article's first standing line as a
// tiny headline over grey filler lines grouped into short paragraphs, with an
// optional name tag. "hide" and "show" on the card's bus take the whole block
// away and bring it back; a drag hides it while it is carried.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "game/components/DeskPieces.h"
#include "prism/Color.h"
#include "zoro/Component.h"

namespace zoro {
class Sprite;
class Text;
}  // namespace zoro

namespace game::components {

class LayoutPage final : public zoro::Component {
public:
    struct Data {
        int articleIndex = 0;
        FramePtr fake_text;                 // the atlas frame of one filler line
        std::shared_ptr<zoro::Sprite> tag;  // optional
    };

    static inline const prism::Color COLOR_HEADLINE{0, 0, 0, 1};
    static inline const prism::Color COLOR_FAKE_TEXT{163 / 255.0, 157 / 255.0, 136 / 255.0, 1};
    // Four points read at twice the design size: the glyph pages are hinted
    // lightly, so the capitals keep 7 window pixels.
    static constexpr int SIZE_HEADLINE = 4;

    explicit LayoutPage(Data data);

    void onadded() override;
    void init() override;

    void onDrag(const base::Dynamic& e);
    void show(const base::Dynamic& e);
    void hide(const base::Dynamic& e);

    const std::shared_ptr<zoro::Text>& headline() const { return m_headline; }
    const std::vector<std::shared_ptr<zoro::Sprite>>& fakeTexts() const { return m_fakeTexts; }

private:
    void setShown(bool shown);
    // The last filler slot whose line stays above the name tag (no limit
    // without a tag below the headline).
    int lastSlotAboveTag(double fillerTop) const;

    Data m_data;
    std::shared_ptr<zoro::Sprite> m_tag;
    // The card: the entity that owns this component, so not owned back.
    std::weak_ptr<zoro::Sprite> m_sprite;
    std::shared_ptr<zoro::Text> m_headline;
    std::vector<std::shared_ptr<zoro::Sprite>> m_fakeTexts;
};

}  // namespace game::components

/*
 * Builds the miniature of an article once, in init: the first line that is not scratched becomes
 * the headline, and bars of random length fill the space below it in slots six pixels apart,
 * stopping above the name tag. The event handlers work on what init stored, and each returns early
 * while the card is not set, so events that arrive before init do nothing. A drag hides the pieces
 * silently, while show and hide both go through setShown, which switches them together and plays
 * the toggle sound.
 */
#include "game/components/LayoutPage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/Numbers.h"
#include "game/ArticleManager.h"
#include "game/GameRandom.h"
#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/components/DeskEvents.h"
#include "game/utility/DocumentUtils.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components {

namespace {

using base::Dynamic;

// A whole number from 0 to n - 1; 0 when n is not above 0.
int random(int n) { return n > 0 ? GameRandom::below(n) : 0; }

}  // namespace

// m_tag reads m_data.tag after the argument has been moved into m_data. This relies on m_data
// being declared before m_tag in the class, since members are initialised in declaration order.
LayoutPage::LayoutPage(Data data)
    : zoro::Component(Dynamic::map({{"name", "LayoutPage"}})), m_data(std::move(data)), m_tag(m_data.tag) {}

void LayoutPage::onadded() {
    const auto entity = get_entity();
    listenOn(entity, "show", *this, &LayoutPage::show);
    listenOn(entity, "hide", *this, &LayoutPage::hide);
    listenOn(entity, "mouse.on_drag", *this, &LayoutPage::onDrag);
}

void LayoutPage::init() {
    m_fakeTexts.clear();
    const auto card = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    if (!card) throw std::runtime_error("LayoutPage: the block's entity must be a sprite");
    m_sprite = card;
    const auto font = requireFont("kestlundarticle", "LayoutPage");
    const double d = card->get_depth();
    const prism::Vector size = *card->get_size();

    m_headline = zoro::Entity::create<zoro::Text>(
        Dynamic::map({{"color", rgba(COLOR_HEADLINE.r, COLOR_HEADLINE.g, COLOR_HEADLINE.b, COLOR_HEADLINE.a)},
                      {"text", "Hello"},
                      {"align", 0},
                      {"align_vertical", 3},
                      {"point_size", SIZE_HEADLINE},
                      {"depth", d + 1},
                      {"font", Dynamic(font)}}));
    hangFrom(*m_headline, *card);

    // Six pixels narrower than the card: the headline and the bars start at x = 3, which leaves
    // three pixels free on each side.
    const prism::Rectangle frame(0, 0, size.x - 6, size.y);
    double fillerTop = 0;
    if (const auto article = ArticleManager::getActiveArticleDataByIndex(m_data.articleIndex)) {
        // k counts scratched lines too, so the flag given to printedText depends on the line's
        // stored position, not on how many lines were skipped before it.
        for (std::size_t k = 0; k < article->content.size(); ++k) {
            const auto& line = article->content[k];
            if (!line || line->scratched) continue;
            const std::string wrapped =
                utility::DocumentUtils::wrapTextToBounds(printedText(line->text, k < 2), frame, SIZE_HEADLINE, font);
            const double h = textHeight(wrapped, SIZE_HEADLINE, *font);
            m_headline->set_text(wrapped);
            m_headline->set_pos(std::make_shared<prism::Vector>(3, 4));
            fillerTop = 4 + h;  // below the headline
            break;
        }
    }

    // Slot k draws its bar at fillerTop + 6 + 6k. With a card 80 high and fillerTop 20 there are
    // 10 slots and the last is 8, whose bar lies at 74, six pixels above the card's bottom.
    const int slots = base::to_int((size.y - fillerTop) / 6);
    const int lastSlot = std::min(slots - 2, lastSlotAboveTag(fillerTop));
    const auto texture = ParcelManager::findTexture("assets/textures/packs/desk.png");
    int inParagraph = 0;
    for (int k = 0; k <= lastSlot; ++k) {
        const bool last = k == lastSlot;
        // A skipped slot is the blank line between paragraphs. A paragraph of two or three lines
        // ends on a coin toss, and one of four lines ends in any case.
        if (inParagraph >= 2 && random(2) == 1) {
            inParagraph = 0;
            continue;
        }
        if (inParagraph > 3) {
            inParagraph = 0;
            continue;
        }
        // A last slot right after a gap would leave a paragraph of one line, so it stays empty.
        if (last && inParagraph == 0) break;
        // For a frame 100 wide, ordinary bars are 70 to 93 long and the last one 40 to 93, like
        // the short end of a paragraph.
        const int length = last ? 40 + random(base::to_int(frame.w - 46)) : base::to_int(frame.w - 30) + random(24);
        auto filler =
            frameSprite(texture, m_data.fake_text,
                        Dynamic::map({{"name", m_headline->get_text() + "_fake_text_" + std::to_string(k)},
                                      {"name_unique", true},
                                      {"origin", vec(0, 0)},
                                      {"scale", vec(length, 1)},
                                      {"depth", d + 1},
                                      {"color", rgba(COLOR_FAKE_TEXT.r, COLOR_FAKE_TEXT.g, COLOR_FAKE_TEXT.b)},
                                      {"pos", vec(3, fillerTop + 6 + 6.0 * k)}}));
        hangFrom(*filler, *card);
        m_fakeTexts.push_back(filler);
        ++inParagraph;
    }
}

// Solves fillerTop + 6 + 6k + barHeight <= tagTop for k. With the tag at 80, a bar 2 high and
// fillerTop 20 this gives 52 / 6, so slot 8. Rounding down matters below zero: a tag at 25 gives
// -0.5, which becomes -1 and draws no bar, where truncation would allow slot 0.
int LayoutPage::lastSlotAboveTag(double fillerTop) const {
    // The name tag is real text on the card: no filler line runs under it.
    if (!m_tag || !m_data.fake_text) return std::numeric_limits<int>::max();
    const double tagTop = m_tag->get_pos()->y;
    const double barHeight = m_data.fake_text->size.y;
    if (m_tag->get_size()->y <= 0 || tagTop <= fillerTop) return std::numeric_limits<int>::max();
    return static_cast<int>(std::floor((tagTop - barHeight - fillerTop - 6) / 6));
}

void LayoutPage::onDrag(const Dynamic&) {
    const auto card = m_sprite.lock();
    if (!card) return;
    card->set_visible(false);
    card->set_active(false);
    if (m_tag) m_tag->set_visible(false);
    if (m_headline) m_headline->set_visible(false);
    for (const auto& filler : m_fakeTexts) filler->set_visible(false);
}

void LayoutPage::setShown(bool shown) {
    const auto card = m_sprite.lock();
    // Leaving here also skips the sound, so a block that is not built makes no noise.
    if (!m_headline || !card) return;  // not built yet, or the card is gone
    card->set_active(shown);
    card->set_visible(shown);
    m_headline->set_active(shown);
    m_headline->set_visible(shown);
    if (m_tag) m_tag->set_visible(shown);
    for (const auto& filler : m_fakeTexts) {
        filler->set_active(shown);
        filler->set_visible(shown);
    }
    Sounds::Play(Sounds::TOGGLE_LAYOUT_PAGE);
}

void LayoutPage::show(const Dynamic&) { setShown(true); }
void LayoutPage::hide(const Dynamic&) { setShown(false); }

}  // namespace game::components

/*
 * Shows one district's facts on a single sheet and counts the shows, so that it closes only when
 * the last of them is released. build() turns the districts table into ready strings, creates the
 * sheet with its texts and pointer, and opens it on the first district. After that show() swaps
 * the strings and raises the count, and hide() lowers it; both need the pieces that build() made.
 */
#include "game/components/distribution/DistrictInfo.h"

#include <stdexcept>
#include <string>

#include "game/Districts.h"
#include "game/components/distribution/AtlasPieces.h"
#include "game/utility/DocumentUtils.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/Text.h"

namespace game::components::distribution {

const prism::Color DistrictInfo::HEADLINE_COLOR(67.0 / 255, 64.0 / 255, 0.2, 1);
const prism::Color DistrictInfo::TEXT_COLOR(112.0 / 255, 106.0 / 255, 82.0 / 255, 1);

namespace {

constexpr double kWrapWidth = 190;
// Used to draw the small texts and to measure the wrapped one. The two must agree, or lines would
// break at the wrong width.
constexpr int kTextPointSize = 8;

base::Dynamic sheetOptions(const prism::Vector& pos, double depth) {
    base::Dynamic options = Atlas("desk").spriteOptions("infosheet", "infosheet");
    // A new vector, so that moving the sheet later leaves the caller's position alone.
    options.set("pos", std::make_shared<prism::Vector>(pos.x, pos.y));
    options.set("scale", windowRatio());
    options.set("depth", depth);
    return options;
}

}  // namespace

DistrictInfo::DistrictInfo(const prism::Vector& pos, double depth)
    : zoro::Sprite(sheetOptions(pos, depth)), m_depth(depth) {}

std::shared_ptr<DistrictInfo> DistrictInfo::create(const prism::Vector& pos, double depth) {
    return zoro::Entity::create<DistrictInfo>(pos, depth);
}

void DistrictInfo::build() {
    // Count and list start afresh, so that building again does not append the districts a second
    // time.
    m_showCount = 0;
    m_districtsInfo.clear();
    const Atlas desk("desk");
    const auto headline = requireFont("kestlundheadline");
    const auto small = requireFont("pagenumber");
    createDistrictsInfo();
    zoro::Sprite::build();

    base::Dynamic pointer = desk.spriteOptions("pointer", "infosheet_pointer");
    const auto size = pointer.get("size").as<prism::Vector>();
    pointer.set("pos", std::make_shared<prism::Vector>(get_pos()->x, get_pos()->y));
    // The origin is the middle of the right edge, so the pointer hangs to the left of the sheet's
    // x and its y names its own middle. A pointer of 20 by 12 gets the origin (19, 6).
    pointer.set("origin", std::make_shared<prism::Vector>(size->x - 1, size->y * 0.5));
    pointer.set("scale", windowRatio());
    pointer.set("depth", m_depth + 1);
    // Not parented to the sheet, which is why it was given the position and the ratio itself;
    // moving the sheet does not carry it along.
    m_pointer = zoro::Entity::create<zoro::Sprite>(pointer);

    // The texts are children of the sheet, so x and y are offsets on it and follow its place and
    // scale. The placeholders last only until show(0) below.
    auto text = [this](const char* name, const char* placeholder, const std::shared_ptr<prism::BitmapFont>& font,
                       int pointSize, const prism::Color& color, double x, double y) {
        auto t = zoro::Entity::create<zoro::Text>(base::Dynamic::map({
            {"name", name},
            {"name_unique", true},
            {"text", placeholder},
            {"font", font},
            {"point_size", pointSize},
            {"color", std::make_shared<prism::Color>(color)},
            {"pos", std::make_shared<prism::Vector>(x, y)},
            {"depth", get_depth() + 1},
        }));
        t->get_transform()->set_parent(get_transform());
        return t;
    };
    m_name = text("name", "NORTHERN SUBURBS", headline, 16, HEADLINE_COLOR, 14, 12);
    m_population = text("population", "POPULATION", small, kTextPointSize, TEXT_COLOR, 16, 41);
    m_mainIndustries = text("main_industries", "INDUSTRIES", small, kTextPointSize, TEXT_COLOR, 16, 68);
    m_articlePreferences =
        text("article_preferences", "ARTICLE PREFERENCES", small, kTextPointSize, TEXT_COLOR, 16, 104);
    m_background = text("background", "BACKGROUND", small, kTextPointSize, TEXT_COLOR, 16, 140);

    setPointerHeight(200);
    // Leaves the count at one, so a single hide() closes a freshly built sheet.
    show(0);
}

// Keeps the table's order, since show() takes the district as an index into this list. Preferences
// become one line per topic: two topics give "- A news", a line break and "- B news".
void DistrictInfo::createDistrictsInfo() {
    for (const DistrictRow& d : DISTRICTS) {
        std::string preferences;
        for (const int t : d.reads)
            preferences +=
                (preferences.empty() ? "- " : "\n- ") + std::string(TOPICS[static_cast<std::size_t>(t)].news) + " news";
        m_districtsInfo.push_back({d.name, d.population, d.mainIndustries, preferences, d.background});
    }
}

// Switches each piece by itself and leaves the count alone; a piece added to the sheet must be
// added here too.
void DistrictInfo::setShown(bool shown) {
    set_visible(shown);
    for (const auto* t : {&m_name, &m_population, &m_mainIndustries, &m_articlePreferences, &m_background})
        (*t)->set_visible(shown);
    m_pointer->set_visible(shown);
}

void DistrictInfo::show(int district) {
    // Checked before anything changes, so a bad index leaves the texts, the visibility and the
    // count as they were.
    if (district < 0 || district >= static_cast<int>(m_districtsInfo.size()))
        throw std::out_of_range("DistrictInfo: there is no district " + std::to_string(district));
    setShown(true);
    const District& d = m_districtsInfo[static_cast<std::size_t>(district)];
    m_name->set_text(d.name);
    m_population->set_text(d.population);
    m_mainIndustries->set_text(d.main_industries);
    m_articlePreferences->set_text(d.article_preferences);
    // Only the background is wrapped here; the other strings are set as they are, with the
    // preferences already broken into lines.
    m_background->set_text(utility::DocumentUtils::wrapTextToBounds(d.background, prism::Rectangle(0, 0, kWrapWidth, 0),
                                                                    kTextPointSize, m_background->get_font()));
    ++m_showCount;
}

// When the pointer enters one row before leaving another, the count goes 1, 2, 1 and the sheet
// stays open on the new district. In the other order it closes at 0 and the next show() opens it
// again.
void DistrictInfo::hide() {
    const int c = m_showCount;
    m_showCount = c - 1;
    if (c > 1) return;
    setShown(false);
    // A hide() without a matching show() would leave -1 and make the next show() count for
    // nothing; the reset prevents that.
    m_showCount = 0;
}

void DistrictInfo::setPointerHeight(double y) { m_pointer->get_pos()->set_y(y); }

}  // namespace game::components::distribution

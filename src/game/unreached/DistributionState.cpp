/*
 * Runs the screen on which the player lays out the paper and spreads copies over the city's
 * districts, then ends the week. Entering builds both views at once and sorts their main entities
 * into two groups; the tab buttons switch which group is active and visible, and article pages not
 * yet on the paper follow the layout view. The print button leads through onPrint() and
 * tryEndTurn() to the week's calculation and, by way of LoadingState, to the coffee break. The
 * paper and the districts' stacks are found in the scene by entity name when needed, so those
 * names must agree. Leaving destroys both groups and the pages.
 */
#include "game/unreached/DistributionState.h"

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

#include "game/ArticleData.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/components/DeskEvents.h"
#include "game/components/LayoutPage.h"
#include "game/components/LayoutPaper.h"
#include "game/components/MessagePrompt.h"
#include "game/components/MouseEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "game/unreached/ObjectTween.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/SpriteCursor.h"
#include "game/unreached/DistributionTab.h"
#include "game/unreached/TokenStack.h"
#include "game/unreached/Map.h"
#include "game/components/opinion/OpinionWindow.h"
#include "game/screenstates/ScreenSprites.h"
#include "game/utility/PolygonImporter.h"
#include "game/utility/Resolution.h"
#include "kiln/input/Keys.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/geometry/Geometry.h"
#include "ui/SoftNumericKeyboard.h"
#include "ui/SpriteButton.h"
#include "zoro/Audio.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::screenstates {

using base::Dynamic;
using components::fireOn;
using components::sceneEntity;

namespace {

// The paper's entity name, given to it in onCompleteLoad() and used by layoutPaper() to find it
// again. The atlas frames are named the same with _p1 or _p2 added.
constexpr const char* PAPER = "layout_paper_picked_up";
constexpr const char* PAPER_POLYGON = "assets/polygons/layout_paper_picked_up.txt";
// DistributionAmount names its stack's entity after the district area with "_stack" added, so
// these must follow the areas' names. A name that matches nothing counts as no papers in
// tryEndTurn().
constexpr const char* STACKS[] = {"district_amount_north_stack", "district_amount_west_stack",
                                  "district_amount_east_stack", "district_amount_south_stack"};
// The layout pages are the same blocks as the article tray's: the paper reads
// the article index after the second "_", and a page's content dragged off
// the paper sends back the block of that name.
constexpr const char* PAGE_PREFIX = "article_small_";
// Draws a page just above the layout sheet at 53 and below the tab buttons and the drag cursor at
// 60.
constexpr double LAYOUT_PAGE_DEPTH = 54;
// The hit shape has a depth of its own, above even the print button's 101, so a page takes the
// mouse before things drawn over it.
constexpr double PAGE_HIT_DEPTH = 110;

using game::utility::vec;

prism::Vector percent(double px, double py) {
    const auto p = utility::Resolution::PercentageToPos(px, py);
    return p ? *p : prism::Vector();
}

prism::Vector windowSize() {
    const auto screen = zoro::Zoro::screen();
    return screen ? prism::Vector(screen->get_w(), screen->get_h()) : prism::Vector();
}

prism::Vector cursorPos() {
    const auto screen = zoro::Zoro::screen();
    const auto pos = screen && screen->cursor ? screen->cursor->get_pos() : nullptr;
    return pos ? *pos : prism::Vector();
}

// A line loop that no batcher draws: the hit shape of a mouse target.
std::shared_ptr<prism::geometry::Geometry> pageHitShape(double depth) {
    return prism::geometry::Geometry::create(
        Dynamic::map({{"primitive_type", 2}, {"depth", depth}, {"no_batcher_add", true}}));
}

// Null when the entity is missing or carries no such component. The callers cope with that:
// loosePages() then counts each page as loose, and tryEndTurn() treats the paper as empty.
std::shared_ptr<components::LayoutPaper> layoutPaper() {
    const auto holder = sceneEntity(PAPER);
    return holder ? std::dynamic_pointer_cast<components::LayoutPaper>(holder->get("LayoutPaper")) : nullptr;
}

// Fires the event, then sets the active flag, and for a sprite the visibility.
void switchEntity(const std::shared_ptr<zoro::Entity>& entity, const char* event, bool shown) {
    if (!entity) return;
    // The event goes out while the entity still has its old flags. The map and the tab are plain
    // entities that get only the active flag below, so what their components draw has to react to
    // the event itself.
    fireOn(entity, event);
    entity->set_active(shown);
    if (const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(entity)) sprite->set_visible(shown);
}

// Drops the mouse handler's state first, as it may concern entities of the screen being left. The
// machine may be null when it comes from an expired weak pointer; then no change of screen is
// requested. The data under enter_with is meant for CoffeeState, with LoadingState in between.
void toCoffeeBreak(const std::shared_ptr<zoro::States>& machine) {
    MouseEventHandler::Reset();
    if (machine)
        machine->set("LoadingState",
                     Dynamic::map({{"to_load", "CoffeeState"},
                                   {"bundle", Dynamic(ParcelManager::COFFEE_BREAK_BUNDLE)},
                                   {"enter_with", Dynamic::map({{"data", Dynamic::null()}, {"new_game", false}})}}));
    if (zoro::Zoro::audio) zoro::Zoro::audio->play("envelope_sound");
}

}  // namespace

const base::Reflection& DistributionState::static_reflection() {
    // The lambda adds the fields before the static is initialised, so no caller gets a description
    // with fields missing.
    static const base::Reflection r = [] {
        base::Reflection r("DistributionState", &ScreenState::static_reflection());
        r.field("m_left", &DistributionState::m_left).field("m_inLayout", &DistributionState::m_inLayout);
        return r;
    }();
    return r;
}

DistributionState::DistributionState(const Dynamic& options)
    : ScreenState(Dynamic::map({{"name", "DistributionState"}})),
      m_machine(options.get("machine").as<zoro::States>()) {}

void DistributionState::onenter(const Dynamic& data) {
    // onleave() sets m_left, so a later entry of the same object has to clear it again. m_inLayout
    // becomes true at the end of the set-up, in showLayout().
    m_left = false;
    m_inLayout = false;
    onCompleteLoad(data);
}

// The order matters: the pages hang from the layout sheet's transform, the tab buttons stand at
// the width of a tab that must already exist, and showLayout() comes last because it switches the
// groups as they are then. An entity added to a group after that would keep the state it was built
// with until the next tab click.
void DistributionState::onCompleteLoad(const Dynamic& /*data*/) {
    const auto print = ParcelManager::findTexturePackerBundle("print");
    print->texture->set_filter_min(ParcelManager::NEAREST);
    print->texture->set_filter_mag(ParcelManager::NEAREST);
    m_atlas = print->packData;
    // Stops the set-up with the frame's name in the message, so the code below can use sizes and
    // origins without testing for null.
    const auto frame = [&](const char* name) {
        const auto f = print->packData->frame(name);
        if (!f) throw std::runtime_error(std::string("DistributionState: the print atlas has no frame ") + name);
        return f;
    };
    const prism::Vector r = ratio();
    const prism::Vector window = windowSize();
    // Applied to the entities placed straight on the window. Children of a scaled transform, such
    // as the article pages, keep a scale of 1, or the ratio would count twice.
    const auto scaled = [&](Dynamic options) {
        options.set("scale", Dynamic(vec(r.x, r.y)));
        return options;
    };
    const auto at = [](const prism::Vector& p) { return Dynamic(vec(p.x, p.y)); };

    // 1. The layout sheet, with the pages of the articles in work.
    const auto layout = frameSprite(
        *print, "layout",
        scaled(Dynamic::map(
            {{"name", "layout"}, {"pos", at(percent(0, 0))}, {"origin", Dynamic(vec(0, 0))}, {"depth", 53}})));
    m_layoutelements.push_back(layout);
    constructLayoutPages(print->packData, print->texture, layout->get_transform());

    // 2. The print button, mostly below the window's bottom-right corner; it
    // slides out under the mouse.
    const auto printFrame = frame("print");
    const auto printButton = zoro::Entity::create<ui::SpriteButton>(
        frameOptions(*print, "print",
                     scaled(Dynamic::map({{"name", "print"},
                                          {"pos", at(percent(100, 100))},
                                          {"origin", Dynamic(vec(printFrame->size.x - 20, printFrame->size.y - 25))},
                                          {"depth", 101}}))));
    // Belonging to this group means the button can be pressed only in the distribution view, so
    // the week cannot be ended from the layout view.
    m_distributionElements.push_back(printButton);
    printButton->set_onUp([this](ui::SpriteButton&) { onPrint(); });
    const auto slide = std::static_pointer_cast<components::ObjectTween>(
        printButton->add(std::make_shared<components::ObjectTween>()));
    // The origin lies 20 by 25 short of the frame's lower right corner and sits on the window's
    // corner, so at a ratio of 1 that margin falls outside. Hovering moves the button 16 up and
    // left, which leaves 4 by 9 outside. The 16 is in window pixels and does not grow with the
    // ratio.
    slide->set_hoverTween(vec(printButton->get_pos()->x - 16, printButton->get_pos()->y - 16));
    // The button already is a mouse target of its own (every sprite button is).
    fireOn(printButton, "activate");

    // 3. A notice nothing on this screen shows.
    const auto zeroPrints =
        frameSprite(*print, "zero_prints",
                    scaled(Dynamic::map({{"name", "zero_prints"}, {"pos", at(percent(50, 50))}, {"depth", 80}})));
    zeroPrints->add(std::make_shared<components::MessagePrompt>());
    zeroPrints->set_visible(false);

    // 4. The background, the drop target of the whole window: whatever is
    // dropped outside another target goes back where it came from. Its hit
    // shape lies at the background's own depth, under every other target.
    const auto background =
        frameSprite(*print, "background",
                    scaled(Dynamic::map({{"name", "background"}, {"pos", at(percent(50, 50))}, {"depth", 0}})));
    const auto desk = pageHitShape(0);
    // The corners are in window pixels and the shape has no parent transform, so it covers the
    // window whatever the background sprite's size and scale.
    utility::PolygonImporter::polygonsToGeometry(*desk,
                                                 {prism::Vector(0, 0), prism::Vector(window.x, 0),
                                                  prism::Vector(window.x, window.y), prism::Vector(0, window.y)},
                                                 prism::Vector(1, 1));
    background->add(std::make_shared<components::MouseEvents>(desk));
    background->add(std::make_shared<components::ObjectIdentifier>("desk"));
    background->add(std::make_shared<components::ReturnToOriginDrop>());

    // 5. The city map, centred in the room right of the sheet.
    const double xMap = ((window.x - 175 * r.x) - 299 * r.x) * 0.5 + 175 * r.x;
    // The map counts as 299 wide and the sheet as 175, both times the ratio. In a window 800 wide
    // at a ratio of 1, the room left over is 800 - 175 - 299 = 326; half of it, 163, plus 175 puts
    // xMap at 338. The map then ends at 637, again 163 from the right edge.
    const auto mapEntity = zoro::Entity::create(
        scaled(Dynamic::map({{"name", "map_entity"}, {"pos", Dynamic(vec(xMap, percent(50, 50).y))}})));
    m_distributionElements.push_back(mapEntity);
    mapEntity->add(std::make_shared<components::map::Map>());

    // 6. The paper, centred on 75 % of the width. Its hit shape lies at the
    // paper's depth, so its page-turn buttons and the filled page's content
    // (just above it) stay within reach.
    const auto p1 = frame("layout_paper_picked_up_p1");
    const prism::Vector paperAt = percent(75, 50);
    // The origin is the frame's lower right corner, so the position is moved by half the scaled
    // size to bring the middle to paperAt. A frame of 100 by 140 at a ratio of 1 is placed 50
    // right and 70 below that point and reaches back the same distance to its left and above.
    const auto paper = frameSprite(
        *print, "layout_paper_picked_up_p1",
        scaled(
            Dynamic::map({{"name", PAPER},
                          {"pos", Dynamic(vec(paperAt.x + p1->size.x * 0.5 * r.x, paperAt.y + p1->size.y * 0.5 * r.y))},
                          {"origin", Dynamic(vec(p1->size.x, p1->size.y))},
                          {"depth", 10},
                          {"color", Dynamic(std::make_shared<prism::Color>(1, 1, 1, 1))},
                          {"visible", true}})));
    m_layoutelements.push_back(paper);
    const auto paperShape = prism::geometry::Geometry::create(Dynamic::map({{"primitive_type", 2},
                                                                            {"depth", paper->get_depth()},
                                                                            {"origin", Dynamic(vec(0, 0))},
                                                                            {"no_batcher_add", true}}));
    // The polygon is loaded at scale 1 and takes its place and size from the paper's transform, so
    // it follows the paper without being built again.
    paperShape->transform->set_parent(paper->get_transform());
    utility::PolygonImporter::loadToGeometry(*paperShape, PAPER_POLYGON, prism::Vector(1, 1));
    paper->add(std::make_shared<components::MouseEvents>(paperShape));
    paper->add(std::make_shared<components::ObjectIdentifier>("layout_paper"));
    // The filler lines are cut from the desk page, as the pages' are.
    const auto deskAtlas = ParcelManager::findTexturePackerBundle("desk");
    const auto fakeText = components::requireFrame(*deskAtlas->packData, "fake_text", "DistributionState");
    const auto layoutPaper =
        std::static_pointer_cast<components::LayoutPaper>(paper->add(std::make_shared<components::LayoutPaper>(
            components::LayoutPaper::PageData{p1, frame("layout_paper_picked_up_p2"), fakeText})));
    // The pages have to exist before showLayout() below, which sends the paper its "show" event
    // and asks it which articles it holds.
    layoutPaper->initPages(4);

    // 7, 8. The props either side of the map.
    const auto white = [] { return Dynamic(std::make_shared<prism::Color>(1, 1, 1, 1)); };
    frameSprite(*print, "props_left",
                scaled(Dynamic::map({{"name", "props_left"},
                                     {"pos", Dynamic(vec(xMap - 40 * r.x, percent(0, 0).y))},
                                     {"origin", Dynamic(vec(0, 0))},
                                     {"depth", 5},
                                     {"color", white()},
                                     {"visible", true}})));
    frameSprite(*print, "props_right",
                scaled(Dynamic::map({{"name", "props_right"},
                                     {"pos", at(percent(100, 0))},
                                     {"origin", Dynamic(vec(frame("props_right")->size.x, 0))},
                                     {"depth", 5},
                                     {"color", white()},
                                     {"visible", true}})));

    // 9. The drag cursor.
    const auto cursorFrame = frame("article_cursor");
    const auto cursor =
        frameSprite(*print, "article_cursor",
                    scaled(Dynamic::map({{"name", "cursor"},
                                         {"pos", at(cursorPos())},
                                         {"origin", Dynamic(vec(cursorFrame->origin.x, cursorFrame->origin.y))},
                                         {"depth", 60}})));
    cursor->add(std::make_shared<components::SpriteCursor>(print->packData));
    fireOn(cursor, "cursor.hide");

    // 10. The districts' statistics with the papers in stock.
    const auto tabEntity = zoro::Entity::create(scaled(Dynamic::map({{"name", "distribution_tab"}})));
    m_distributionElements.push_back(tabEntity);
    const auto tab = std::static_pointer_cast<components::distribution::DistributionTab>(
        tabEntity->add(std::make_shared<components::distribution::DistributionTab>(false)));

    // 11, 12. The tab buttons at the sheet's right edge.
    const auto tabButton = [&](const char* name, const char* frameName, double y, double depth) {
        // The tab's width is unscaled, hence the factor; it keeps both buttons at the same edge
        // for any window size. The second button starts 74 scaled pixels down, and its greater
        // depth matches the layout view the screen opens with.
        auto button = zoro::Entity::create<ui::SpriteButton>(
            frameOptions(*print, frameName,
                         scaled(Dynamic::map({{"name", name},
                                              {"pos", Dynamic(vec(tab->width * r.x, y))},
                                              {"origin", Dynamic(vec(0, 0))},
                                              {"depth", depth}}))));
        button->set_active(true);
        return button;
    };
    m_distributionTabBtn = tabButton("distribution_tab_btn", "distribution_tab_inactive", 0, 58);
    m_distributionTabBtn->set_onUp([this](ui::SpriteButton& b) { onDistributionTab(b); });
    m_layoutTabBtn = tabButton("layout_tab_btn", "layout_tab_active", 74 * r.y, 59);
    m_layoutTabBtn->set_onUp([this](ui::SpriteButton& b) { onLayoutTab(b); });

    // 13, 14. The prompts of the end of the turn.
    const auto prompt = [&](const char* name, const char* frameName) {
        // Both prompts stay hidden until tryEndTurn() makes one visible. At 100 they lie above the
        // sheet, the paper and the tab buttons, with only the print button's 101 over them.
        auto sprite = frameSprite(*print, frameName,
                                  scaled(Dynamic::map({{"name", name}, {"pos", at(percent(50, 50))}, {"depth", 100}})));
        sprite->add(std::make_shared<components::MessagePrompt>());
        sprite->set_visible(false);
        return sprite;
    };
    m_noPapersPrompt = prompt("no_papers_prompt", "no_articles_in_paper");
    m_noDistributionPrompt = prompt("no_distribution_prompt", "no_distributed_papers");

    constructWeekEnd();
    showLayout();
}

void DistributionState::constructLayoutPages(const std::shared_ptr<const Atlas>& atlas,
                                             const std::shared_ptr<prism::Texture>& texture,
                                             const std::shared_ptr<prism::Transform>& parent) {
    int column = 0;
    int row = 0;
    for (const auto& journalist : JournalistManager::Instance()->get_journalists()) {
        // A journalist without an article is passed over before the column moves on, so the grid
        // has no gaps.
        if (!journalist || journalist->get_articleIndex() == -1) continue;
        const int index = journalist->get_articleIndex();
        // Two columns, filled row by row in the sheet's own units: the first page lies at (15,
        // 40), the second at (90, 40), the third at (15, 150).
        const prism::Vector pos(column * 75 + 15, row * 110 + 40);
        m_layoutPages.push_back(createLayoutPage(atlas, texture, parent, layoutPageName(index), pos, index));
        if (column == 0) {
            column = 1;
        } else {
            column = 0;
            ++row;
        }
    }
}

// Makes one article page that can be dragged: the identifier tells a drop target its kind,
// ReturnToOriginDrop makes it a target as well, and LayoutPage carries the article index. The name
// must come from layoutPageName(), since articleIndexOfPage() reads the index back out of it.
std::shared_ptr<zoro::Sprite> DistributionState::createLayoutPage(const std::shared_ptr<const Atlas>& atlas,
                                                                  const std::shared_ptr<prism::Texture>& texture,
                                                                  const std::shared_ptr<prism::Transform>& parent,
                                                                  const std::string& name, const prism::Vector& pos,
                                                                  int articleIndex) {
    const auto article = components::requireFrame(*atlas, "article", "DistributionState");
    const auto page = zoro::Entity::create<zoro::Sprite>(
        Dynamic::map({{"name", name},
                      {"texture", Dynamic(texture)},
                      {"pos", Dynamic(vec(pos.x, pos.y))},
                      {"uv", Dynamic(std::make_shared<prism::Rectangle>(article->uv))},
                      {"size", Dynamic(vec(article->size.x, article->size.y))},
                      {"origin", Dynamic(vec(0, 0))},
                      {"scale", Dynamic(vec(1, 1))},
                      {"depth", LAYOUT_PAGE_DEPTH}}));
    // Position and scale are relative to the sheet from here on: at a ratio of 2 the page at (15,
    // 40) appears 30 right of and 80 below the sheet's corner.
    page->get_transform()->set_parent(parent);
    const auto shape = pageHitShape(PAGE_HIT_DEPTH);
    utility::PolygonImporter::createRectanglePolygon(*shape, 0, 0, page->get_size()->x, page->get_size()->y);
    shape->transform->set_parent(page->get_transform());
    page->add(std::make_shared<components::MouseEvents>(shape));
    // The kind the paper lays out; its filler lines come from the desk page.
    page->add(std::make_shared<components::ObjectIdentifier>("layout_page"));
    page->add(std::make_shared<components::ReturnToOriginDrop>());
    const auto desk = ParcelManager::findTexturePackerBundle("desk");
    page->add(std::make_shared<components::LayoutPage>(components::LayoutPage::Data{
        articleIndex, components::requireFrame(*desk->packData, "fake_text", "DistributionState"), nullptr}));
    return page;
}

std::string DistributionState::layoutPageName(int articleIndex) { return PAGE_PREFIX + std::to_string(articleIndex); }

// The inverse of layoutPageName(): "article_small_12" gives 12. A name with another prefix, or
// with no digit after it, gives 0. Reading ends at the first character that is not a digit.
int DistributionState::articleIndexOfPage(const std::string& name) {
    const std::string prefix = PAGE_PREFIX;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    std::size_t end = prefix.size();
    while (end < name.size() && end - prefix.size() < 9 && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    // At most nine digits get here, and 999999999 fits a 32-bit int, so stoi cannot throw for
    // being out of range.
    return end == prefix.size() ? 0 : std::stoi(name.substr(prefix.size(), end - prefix.size()));
}

// The pages whose article is not on the paper. Those on it are left out so that a change of view
// does not bring them back beside the paper. The order is that of m_layoutPages, and the walk ends
// at the first null entry.
std::vector<std::shared_ptr<zoro::Sprite>> DistributionState::loosePages() const {
    std::vector<std::shared_ptr<zoro::Sprite>> out;
    const auto paper = layoutPaper();
    for (const auto& page : m_layoutPages) {
        if (!page) break;
        if (paper && paper->containsArticleIndex(articleIndexOfPage(page->get_name()))) continue;
        out.push_back(page);
    }
    return out;
}

void DistributionState::showLayout() {
    m_inLayout = true;
    for (const auto& e : m_layoutelements) switchEntity(e, "show", true);
    for (const auto& e : m_distributionElements) switchEntity(e, "hide", false);
    // Loose pages are worked out at each switch, because dragging changes what the paper holds. In
    // both views they get the flags first and the event after, the reverse of switchEntity().
    for (const auto& page : loosePages()) {
        page->set_active(true);
        page->set_visible(true);
        fireOn(page, "show");
    }
}

// The counterpart of showLayout(). Pages already on the paper need no handling here, since they
// are not loose and the paper is hidden with its group.
void DistributionState::showDistrictOpinion() {
    m_inLayout = false;
    for (const auto& e : m_layoutelements) switchEntity(e, "hide", false);
    for (const auto& e : m_distributionElements) switchEntity(e, "show", true);
    for (const auto& page : loosePages()) {
        page->set_active(false);
        page->set_visible(false);
        fireOn(page, "hide");
    }
}

// The pressed button gets the active frame and the other the inactive one. The depths 59 and 58
// change places with them, so the active tab overlaps its neighbour. Without the atlas neither the
// frames nor the view change.
void DistributionState::onLayoutTab(ui::SpriteButton& pressed) {
    if (!m_atlas) return;
    showFrame(pressed, *m_atlas, "layout_tab_active");
    if (m_distributionTabBtn) showFrame(*m_distributionTabBtn, *m_atlas, "distribution_tab_inactive");
    if (m_layoutTabBtn) m_layoutTabBtn->set_depth(59);
    if (m_distributionTabBtn) m_distributionTabBtn->set_depth(58);
    showLayout();
}

// Mirrors onLayoutTab(), with the view switched before the depths; the two steps do not depend on
// each other.
void DistributionState::onDistributionTab(ui::SpriteButton& pressed) {
    if (!m_atlas) return;
    showFrame(pressed, *m_atlas, "distribution_tab_active");
    if (m_layoutTabBtn) showFrame(*m_layoutTabBtn, *m_atlas, "layout_tab_inactive");
    showDistrictOpinion();
    if (m_layoutTabBtn) m_layoutTabBtn->set_depth(58);
    if (m_distributionTabBtn) m_distributionTabBtn->set_depth(59);
}

void DistributionState::onPrint() {
    // While the keypad is open a release over the button belongs to it.
    if (ui::SoftNumericKeyboard::IsVisible()) return;
    tryEndTurn();
}

// Checks two conditions in turn and shows at most one prompt: first that the paper has a filled
// page, then that papers went to some district. Stacks of 3, 0, 2 and 0 add up to 5 and end the
// week; four empty ones bring up the second prompt.
void DistributionState::tryEndTurn() {
    const auto paper = layoutPaper();
    if (!paper || paper->get_filledPages() == 0) {
        if (m_noPapersPrompt) m_noPapersPrompt->set_visible(true);
        return;
    }
    int tokens = 0;
    for (const char* name : STACKS) {
        const auto holder = sceneEntity(name);
        const auto stack =
            holder ? std::dynamic_pointer_cast<components::distribution::TokenStack>(holder->get("TokenStack"))
                   : nullptr;
        if (stack) tokens += stack->get_tokenCount();
    }
    if (tokens != 0)
        tweenWeekEndScreen();
    else if (m_noDistributionPrompt)
        m_noDistributionPrompt->set_visible(true);
}

void DistributionState::tweenWeekEndScreen() {
    // Has to come before the change of screen, because leaving runs clear(), which destroys the
    // paper and the map.
    calculateWeekData();
    toCoffeeBreak(m_machine);
}

void DistributionState::constructWeekEnd() {
    const auto window = zoro::Entity::create(Dynamic::map({{"name", "opinion_window"}}));
    // The window stores the callback, and a weak pointer keeps it from prolonging the machine's
    // life. If the machine is gone, toCoffeeBreak() receives null and requests nothing.
    const std::weak_ptr<zoro::States> machine = m_machine;
    window->add(std::make_shared<components::opinion::OpinionWindow>([machine] { toCoffeeBreak(machine.lock()); }));
}

// Highest when x equals the district's opinion: a tenth of the threshold plus 1. Every 10 of
// distance, in either direction, takes off 1, so a distance of 15 costs 1.5. Nothing is clamped:
// beyond the threshold plus 10 the result is negative.
double DistributionState::calculateSalesFromOpinion(int district, double x) {
    return (OPINION_THRESHOLD - std::abs(Profile::GetDistrictOpinion(district) - x)) / 10 + 1;
}

// Adds the weight, as a percentage, in proportion to the share. A part of 50 out of 200 with a
// weight of 100 gives 0.25 * 100 / 100, so the opinion rises by 0.25. A negative weight lowers it.
// A whole of zero or less counts as no share, which avoids the division and leaves the opinion as
// it was.
void DistributionState::calculateNewDistrictOpinion(int district, double part, double whole, double weight) {
    const double share = whole > 0 ? part / whole : 0;
    Profile::SetDistrictOpinion(district, Profile::GetDistrictOpinion(district) + share * weight / 100);
}

void DistributionState::appendArticleIDs(const std::shared_ptr<ArticleData>& article) {
    if (!article) return;
    Profile::PushID(article->id);
    for (const auto& line : article->content)
        if (line && !line->scratched) Profile::PushID(line->id);
}

void DistributionState::onkeyup(const zoro::EngineKeyEvent& event) {
    // F12 is the one key handled here; it goes to the menu by way of LoadingState, without the
    // checks of tryEndTurn() and without calculating the week.
    if (event.keycode != kiln::system::input::Keycodes::f12 || !m_machine) return;
    m_machine->set("LoadingState",
                   Dynamic::map({{"to_load", "MenuState"}, {"bundle", Dynamic(ParcelManager::MENU_BUNDLE)}}));
}

void DistributionState::onleave(const Dynamic& /*data*/) {
    // Set before anything is destroyed, so code reached from a destroy already finds the screen
    // marked as left.
    m_left = true;
    clear();
}

void DistributionState::clear() {
    // Taken out first: a destroy may reach back into this screen.
    const auto distribution = std::move(m_distributionElements);
    const auto layout = std::move(m_layoutelements);
    const auto pages = std::move(m_layoutPages);
    // A moved-from vector is valid but its content is unspecified, so the members are emptied
    // explicitly. A nested call of clear() then finds nothing to destroy, and the loops below run
    // over local lists that nobody else can change.
    m_distributionElements.clear();
    m_layoutelements.clear();
    m_layoutPages.clear();
    for (const auto& e : distribution)
        if (e) e->destroy();
    for (const auto& e : layout)
        if (e) e->destroy();
    for (const auto& e : pages)
        if (e) e->destroy();
}

}  // namespace game::screenstates

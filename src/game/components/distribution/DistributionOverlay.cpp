#include "game/components/distribution/DistributionOverlay.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "base/Numbers.h"
#include "game/Districts.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/SalesModel.h"
#include "game/Sounds.h"
#include "game/WeekManager.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/components/LayoutPaper.h"
#include "game/components/MessagePrompt.h"
#include "game/components/MouseEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/SpriteCursor.h"
#include "game/components/desk/DeskParts.h"
#include "game/components/desk/YesNoPrompt.h"
#include "game/components/distribution/ArticleTray.h"
#include "game/components/distribution/AtlasPieces.h"
#include "game/components/distribution/DistrictDistribution.h"
#include "game/components/distribution/DistrictInfo.h"
#include "game/components/distribution/PaperOrientation.h"
#include "game/utility/PolygonImporter.h"
#include "game/utility/Resolution.h"
#include "prism/Batcher.h"
#include "prism/Color.h"
#include "prism/Renderer.h"
#include "prism/Transform.h"
#include "prism/geometry/Geometry.h"
#include "ui/FillBar.h"
#include "ui/HorizontalSlider.h"
#include "ui/SpriteButton.h"
#include "zoro/Events.h"
#include "zoro/GeometryHit.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/States.h"
#include "zoro/Zoro.h"
#include "zoro_support/tween/Animate.h"

namespace game::components::distribution {

namespace {

using base::Dynamic;

std::shared_ptr<prism::Vector> P(double a, double b) { return utility::Resolution::PercentageToPos(a, b); }

std::shared_ptr<prism::Vector> vecOf(double x, double y) { return std::make_shared<prism::Vector>(x, y); }

void place(prism::Vector& v, const prism::Vector& at) { v.set_xy(at.x, at.y); }

// The hover slides of the buttons take 0.2 s at any tween scale.
constexpr double kHoverSeconds = 0.2;
// How far TO THE STORES rises on hover, in design units.
constexpr double kStoresRise = 10;

// A sprite of a desk atlas frame hanging from `parent`, unscaled (it takes its
// parent's scale), origin (0, 0) unless given.
std::shared_ptr<zoro::Sprite> hint(const Atlas& desk, const std::string& name, const std::string& frame, double x,
                                   double y, double depth, const zoro::Entity& parent, bool visible,
                                   std::shared_ptr<prism::Vector> origin = nullptr,
                                   std::shared_ptr<prism::Vector> scale = nullptr) {
    Dynamic options = desk.spriteOptions(name, frame);
    options.set("pos", vecOf(x, y));
    options.set("depth", depth);
    if (origin) options.set("origin", std::move(origin));
    if (scale) options.set("scale", std::move(scale));
    auto sprite = zoro::Entity::create<zoro::Sprite>(options);
    hangFrom(*sprite, parent);
    sprite->set_visible(visible);
    return sprite;
}

// The pointers of the hints swing 7 pixels and back, for ever, a whole pixel
// at a time, where elsewhere they glide smoothly: the frames between two
// steps draw the same picture, so the renderer need not draw them again and
// an idle screen does not keep a core busy redrawing a pointer.
void bob(const std::shared_ptr<zoro::Sprite>& pointer, const char* axis) {
    const auto pos = pointer->get_pos();
    const double from = axis[0] == 'x' ? pos->x : pos->y;
    zoro::tween::Animate::tween(Dynamic(pos), GlobalVars::TWEEN_SCALE * 0.4, Dynamic::map({{axis, from - 7}}))
        ->repeat()
        .reflect()
        .snapping(true);
}

void setShown(const std::shared_ptr<zoro::Sprite>& sprite, bool visible) {
    if (sprite) sprite->set_visible(visible);
}

bool isActive(const std::shared_ptr<zoro::Sprite>& sprite) { return sprite && sprite->get_active(); }

void deactivate(const std::shared_ptr<zoro::Sprite>& sprite) {
    if (sprite) sprite->set_active(false);
}

std::shared_ptr<ui::SpriteButton> button(const Atlas& desk, const std::string& name, double x, double y, double originX,
                                         double originY, double depth) {
    Dynamic options = desk.spriteOptions(name, name);
    options.set("name_unique", false);
    options.set("pos", vecOf(x, y));
    options.set("origin", vecOf(originX, originY));
    options.set("scale", windowRatio());
    options.set("depth", depth);
    return zoro::Entity::create<ui::SpriteButton>(options);
}

void addToScreen(const std::shared_ptr<zoro::Sprite>& sprite) {
    if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher)
        zoro::Zoro::renderer->batcher->add(sprite->get_geometry(), true);
    if (zoro::Zoro::scene) zoro::Zoro::scene->add(sprite);
}

void removeFromScreen(const std::shared_ptr<zoro::Sprite>& sprite) {
    if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher)
        zoro::Zoro::renderer->batcher->remove(sprite->get_geometry());
    if (zoro::Zoro::scene) zoro::Zoro::scene->remove(sprite);
}

// Standing on the edge, the button rises off a pointer on its lower half: the
// pointer then left it, it sank back under the pointer and rose again, and a
// press landed on whatever that flicker showed, most often the desk behind
// it. Its hit shape reaches the rise below its picture, so the pointer that
// raised it stays on it up to the edge.
void reachToTheEdge(ui::SpriteButton& button, const prism::Vector& size, double depth) {
    auto shape = prism::geometry::Geometry::create(
        Dynamic::map({{"primitive_type", 2}, {"depth", depth}, {"no_batcher_add", true}}));
    const double w = size.x, h = size.y + kStoresRise;
    utility::PolygonImporter::polygonsToGeometry(
        *shape, {prism::Vector(0, 0), prism::Vector(w, 0), prism::Vector(w, h), prism::Vector(0, h)},
        prism::Vector(1, 1));
    shape->transform->set_parent(button.get_transform());
    button.remove("MouseEvents");
    button.add(std::make_shared<MouseEvents>(shape));
}

std::string idText(const std::string& id) { return id.empty() ? "null" : id; }

// Each district's area on the small map, in its frame's pixels and the
// districts table's order: the outlines its picture paints the districts in.
using Outline = std::vector<std::array<double, 2>>;
const std::array<Outline, DISTRICT_COUNT>& mapAreaOutlines() {
    static const std::array<Outline, DISTRICT_COUNT> outlines = {{
        {{4, 4}, {146, 4}, {146, 40}, {92, 42}, {60, 44}, {4, 47}},
        {{4, 51}, {57, 48}, {55, 88}, {4, 93}},
        {{63, 47}, {92, 46}, {146, 44}, {146, 90}, {60, 89}},
        {{4, 97}, {56, 92}, {64, 93}, {146, 94}, {146, 100}, {4, 100}},
    }};
    return outlines;
}

}  // namespace

template <class F>
auto DistributionOverlay::bound(F f) {
    return [self = std::weak_ptr<DistributionOverlay*>(m_self), f](auto&&... args) {
        if (const auto me = self.lock()) f(**me, std::forward<decltype(args)>(args)...);
    };
}

DistributionOverlay::DistributionOverlay(double depth, std::shared_ptr<zoro::States> machine)
    : m_self(std::make_shared<DistributionOverlay*>(this)) {
    const double d = depth;
    MouseEventHandler::Reset();
    if (zoro::Zoro::scene) zoro::Zoro::scene->empty();
    const Atlas desk("desk");
    const bool firstWeek = WeekManager::getWeek() == 0;
    m_machine = std::move(machine);
    rememberWindow();

    buildFade();
    buildCursor(desk);
    buildDistricts(d);
    if (firstWeek) buildHintsOfSliders(desk, d);
    buildBackground(desk, d);
    buildMap(desk, d);
    m_paperOrientation = PaperOrientation::create(d + 30);
    m_articleTray = ArticleTray::create(d);
    buildLayoutPaper(desk, d);
    if (firstWeek) buildHintsOfLayout();
    buildDistributionButton(desk, d);
    buildSendToStoresButton(desk, d);
    buildLayoutButton(desk, d);
    m_articleTray->createArticles(
        bound([](DistributionOverlay& me, const Dynamic& page) { me.onDragLayoutPage(page); }));
    if (firstWeek) buildHintsOfDistribution();
    buildPrompts(desk, d);
}

void DistributionOverlay::rememberWindow() {
    if (const auto screen = zoro::Zoro::screen()) {
        m_laidOutW = screen->get_w();
        m_laidOutH = screen->get_h();
    }
    m_laidOutRatio = windowRatio()->x;
}

// The fade covers the whole window at any size: centred on the window's top
// left corner, it reaches twice the window's width and height.
void DistributionOverlay::buildFade() {
    const auto r = windowRatio();
    const auto screen = zoro::Zoro::screen();
    const double w = screen ? screen->get_w() : 0, h = screen ? screen->get_h() : 0;
    m_fadeSprite = zoro::Entity::create<zoro::Sprite>(Dynamic::map({
        {"name", "fade_sprite"},
        {"pos", vecOf(0, 0)},
        {"size", vecOf(2 * w * std::max(1.0, r->x), 2 * h * std::max(1.0, r->y))},
        {"centered", true},
        {"depth", 500},
        {"color", std::make_shared<prism::Color>(25.0 / 255, 22.0 / 255, 15.0 / 255, 0)},
    }));
}

// The drag cursor of the screen's drop targets, found by its name; it starts hidden.
void DistributionOverlay::buildCursor(const Atlas& desk) {
    const auto frame = desk.frame("article_cursor");
    Dynamic options = desk.spriteOptions("cursor", "article_cursor");
    options.set("name_unique", false);
    const auto screen = zoro::Zoro::screen();
    const auto cursorPos = screen && screen->cursor ? screen->cursor->get_pos() : nullptr;
    options.set("pos", cursorPos ? vecOf(cursorPos->x, cursorPos->y) : vecOf(0, 0));
    options.set("origin", vecOf(frame->origin.x, frame->origin.y));
    options.set("scale", windowRatio());
    options.set("depth", 500);
    auto cursor = zoro::Entity::create<zoro::Sprite>(options);
    cursor->add(std::make_shared<SpriteCursor>(desk.bundle()->packData));
    fireOn(cursor, "cursor.hide");
}

// The four rows, parked at the window's right edge, and the information
// sheet they share, placed beside the north row.
void DistributionOverlay::buildDistricts(double d) {
    const auto r = windowRatio();
    m_districts.clear();
    place(m_districtsOutPosition, *P(100, 0));
    place(m_districtsInPosition, *P(34, 0));
    m_districtInfo = DistrictInfo::create(prism::Vector(0, 0), d + 100);
    m_districtInfo->hide();

    for (int i = 0; i < DISTRICT_COUNT; ++i) {
        auto row = DistrictDistribution::create(i, m_districtInfo, d + 30);
        row->set_scale(windowRatio());
        row->set_pos(P(34, 4 + 22 * i));
        row->get_pos()->set_x(m_districtsOutPosition.x);
        m_districts.push_back(row);
        row->set_onSliderChange(bound([](DistributionOverlay& me, ui::HorizontalSlider& s) { me.onSliderChange(s); }));
        row->events->listen("on_enter_sprite",
                            bound([](DistributionOverlay& me, const Dynamic& e) { me.onEnterDistrictSprite(e); }));
    }

    const auto& row0 = m_districts[0];
    const double x = row0->get_size()->x * r->x + m_districtsInPosition.x + 15 * r->x;
    m_districtInfo->set_pos(vecOf(x, row0->get_pos()->y));
    if (const auto& pointer = m_districtInfo->get_pointer()) pointer->get_pos()->set_x(x);
}

// The first week's hint on the north row's slider, travelling with the row.
void DistributionOverlay::buildHintsOfSliders(const Atlas& desk, double d) {
    const auto& north = *m_districts[0];
    m_tutorialSlider = hint(desk, "tutorial_slider", "tutorials/tutorial_slider", 135, 4, d + 35, north, true);
    m_tutorialPointer = hint(desk, "tutorial_pointer", "tutorials/tutorial_pointer", 110, 9, d + 35, north, true);
    bob(m_tutorialPointer, "x");
}

// Anything dropped on the bare background goes back where it came from.
void DistributionOverlay::buildBackground(const Atlas& desk, double d) {
    Dynamic options = desk.spriteOptions("distribution_background", "distribution_background");
    const auto size = options.get("size").as<prism::Vector>();
    options.set("pos", P(50, 50));
    options.set("origin", vecOf(size->x * 0.5, size->y * 0.5));
    options.set("scale", windowRatio());
    options.set("depth", d);
    m_background = zoro::Entity::create<zoro::Sprite>(options);
    m_background->add(std::make_shared<MouseEvents>());
    m_background->add(std::make_shared<ObjectIdentifier>("desk"));
    m_background->add(std::make_shared<ReturnToOriginDrop>());
}

void DistributionOverlay::buildMap(const Atlas& desk, double d) {
    const auto r = windowRatio();
    const auto map = desk.frame("map_small");
    place(m_districtsMapOutPosition, *P(2, 0));
    m_districtsMapOutPosition.y -= map->size.y * r->y;
    place(m_districtsMapInPosition, *P(2, 2.5));
    Dynamic options = desk.spriteOptions("districts_map", "map_small");
    options.set("pos", vecOf(m_districtsMapOutPosition.x, m_districtsMapOutPosition.y));
    options.set("scale", windowRatio());
    options.set("depth", d + 1);
    m_districtsMap = zoro::Entity::create<zoro::Sprite>(options);
    // Never drawn: the areas only answer where the pointer is.
    m_mapAreas.clear();
    for (const auto& outline : mapAreaOutlines()) {
        auto area = prism::geometry::Geometry::create(
            Dynamic::map({{"primitive_type", 2}, {"depth", d + 1}, {"no_batcher_add", true}}));
        std::vector<prism::Vector> points;
        for (const auto& [x, y] : outline) points.emplace_back(x, y);
        utility::PolygonImporter::polygonsToGeometry(*area, points, prism::Vector(1, 1));
        area->transform->set_parent(m_districtsMap->get_transform());
        m_mapAreas.push_back(std::move(area));
    }
}

// The layout paper, with as many page slots as journalists hold a story.
void DistributionOverlay::buildLayoutPaper(const Atlas& desk, double d) {
    const auto r = windowRatio();
    const auto p1 = desk.frame("layout_paper_picked_up_p1");
    const auto centre = P(75, 50);
    m_layoutPaperPickedUpInPosition.set_xy(centre->x + p1->size.x * 0.5 * r->x, centre->y + p1->size.y * 0.5 * r->y);
    m_layoutPaperPickedUpOutPosition.set_xy(P(100, 0)->x + (p1->size.x + 20) * r->x, m_layoutPaperPickedUpInPosition.y);
    Dynamic options = desk.spriteOptions("layout_paper_picked_up", "layout_paper_picked_up_p1");
    options.set("name_unique", false);
    options.set("pos", vecOf(m_layoutPaperPickedUpInPosition.x, m_layoutPaperPickedUpInPosition.y));
    options.set("origin", vecOf(p1->size.x, p1->size.y));
    options.set("scale", windowRatio());
    options.set("depth", d + 1);
    options.set("color", std::make_shared<prism::Color>(1, 1, 1, 1));
    options.set("visible", true);
    m_layoutPaperPickedUp = zoro::Entity::create<zoro::Sprite>(options);
    m_layoutPaperPickedUp->events->listen(
        "next_page", bound([](DistributionOverlay& me, const Dynamic& e) { me.onPressedNext(e); }));
    m_layoutPaperPickedUp->events->listen(
        "previous_page", bound([](DistributionOverlay& me, const Dynamic& e) { me.onPressedPrevious(e); }));
    m_layoutPaperPickedUp->add(std::make_shared<MouseEvents>());
    m_layoutPaperPickedUp->add(std::make_shared<ObjectIdentifier>("layout_paper"));
    m_layoutPaperPickedUp->add(std::make_shared<LayoutPaper>(
        LayoutPaper::PageData{p1, desk.frame("layout_paper_picked_up_p2"), desk.frame("fake_text")}));

    for (const auto& journalist : JournalistManager::Instance()->get_journalists())
        if (journalist && journalist->get_articleIndex() != -1) ++m_numArticles;
    if (const auto paper = layoutPaper()) {
        paper->initPages(m_numArticles);
        paper->onLayoutChanged = bound([](DistributionOverlay& me) { me.calculatePaperOrientation(); });
    }
}

void DistributionOverlay::buildDistributionButton(const Atlas& desk, double d) {
    const auto r = windowRatio();
    const auto D = desk.frame("distribution_button");
    // Above the article tray (d + 40), which reaches under the tab closed and
    // open, and below the tray's cards (d + 41): the whole tab that shows takes
    // the click.
    m_distributionBtn = button(desk, "distribution_button", -45 * r->x, P(0, 98)->y, 0, D->size.y, d + 40.5);
    m_distributionBtnInPosition.set_xy(-45 * r->x, 0);
    m_distributionBtnOutPosition.set_xy(-(D->size.x * r->x), 0);
    // The hover slides read the window's ratio and edges when they start: the
    // window may have changed size since the build.
    m_distributionBtn->set_onEnter(bound([](DistributionOverlay& me, ui::SpriteButton&) {
        tweenTo(me.m_distributionBtn->get_pos(), "x", -25 * windowRatio()->x, kHoverSeconds);
    }));
    m_distributionBtn->set_onExit(bound([](DistributionOverlay& me, ui::SpriteButton&) {
        tweenTo(me.m_distributionBtn->get_pos(), "x", me.m_distributionBtnInPosition.x, kHoverSeconds);
    }));
    // "Print anyway?" is asked only of a paper that holds something: a yes
    // on an empty paper led to the stores, which then said there was
    // nothing to print. An empty paper says so at once and stays in view.
    m_distributionBtn->set_onUp(bound([](DistributionOverlay& me, ui::SpriteButton&) {
        const auto paper = me.layoutPaper();
        if (paper && paper->get_filledPages() == 0 && me.m_numArticles > 0)
            me.showNotice(me.m_noPapersPrompt);
        else if (paper && paper->get_filledPages() < me.m_numArticles)
            me.m_layoutNotFullPrompt->show();
        else
            me.showDistribution();
    }));
}

void DistributionOverlay::buildSendToStoresButton(const Atlas& desk, double d) {
    const auto r = windowRatio();
    const double bottom = P(0, 100)->y;
    const auto S = desk.frame("send_to_stores");
    const double bw = m_distributionBtn->get_size()->x;
    // The button stands whole on the bottom edge, its picture only as tall
    // as its words need (the 16:9 sizes leave no more room below the
    // rows), and still rises on hover: with its top strip in the window
    // and nearly half of it under the edge it read as cut off.
    m_sendToStoresBtn = button(desk, "send_to_stores", (bw + 10) * r->x, bottom, 0, S->size.y, d + 50);
    reachToTheEdge(*m_sendToStoresBtn, S->size, d + 50);
    m_sendToStoresBtnLayoutPosition.set_xy((bw + 10) * r->x, bottom);
    // In the districts' view the orientation sheet fills the corner below
    // the map: the button stands just right of it, not over its corner.
    const double sheetRight = m_paperOrientation->get_pos()->x + m_paperOrientation->get_size()->x * r->x;
    m_sendToStoresBtnDistributionPosition.set_xy(sheetRight + 10 * r->x, bottom);
    m_sendToStoresBtn->set_onEnter(bound([](DistributionOverlay& me, ui::SpriteButton&) {
        tweenTo(me.m_sendToStoresBtn->get_pos(), "y",
                me.m_sendToStoresBtnLayoutPosition.y - kStoresRise * windowRatio()->y, kHoverSeconds);
    }));
    m_sendToStoresBtn->set_onExit(bound([](DistributionOverlay& me, ui::SpriteButton&) {
        tweenTo(me.m_sendToStoresBtn->get_pos(), "y", me.m_sendToStoresBtnLayoutPosition.y, kHoverSeconds);
    }));
    m_sendToStoresBtn->set_onUp(bound([](DistributionOverlay& me, ui::SpriteButton&) { me.tryEndTurn(); }));
}

void DistributionOverlay::buildLayoutButton(const Atlas& desk, double d) {
    const auto r = windowRatio();
    const auto L = desk.frame("layout_button");
    const auto at = P(100, 98);
    const double edge = P(100, 100)->x;
    m_layoutBtn = button(desk, "layout_button", at->x, at->y, L->size.x - 18, L->size.y, d + 9);
    m_layoutBtn->get_pos()->set_x(m_layoutBtn->get_pos()->x + L->size.x * r->x);
    m_layoutBtnOutPosition.set_xy(edge + L->size.x * r->x, at->y);
    place(m_layoutBtnInPosition, *at);
    m_layoutBtn->set_onEnter(bound([](DistributionOverlay& me, ui::SpriteButton&) {
        tweenTo(me.m_layoutBtn->get_pos(), "x", me.m_layoutBtnInPosition.x - 10 * windowRatio()->x, kHoverSeconds);
    }));
    m_layoutBtn->set_onExit(bound([](DistributionOverlay& me, ui::SpriteButton&) {
        tweenTo(me.m_layoutBtn->get_pos(), "x", me.m_layoutBtnInPosition.x, kHoverSeconds);
    }));
    m_layoutBtn->set_onUp(bound([](DistributionOverlay& me, ui::SpriteButton&) { me.showLayout(); }));
}

// The not-full prompt, and the notices of a paper that cannot go out yet.
void DistributionOverlay::buildPrompts(const Atlas& desk, double d) {
    m_layoutNotFullPrompt = zoro::Entity::create<desk::LayoutNotFullPrompt>();
    m_layoutNotFullPrompt->onYes = bound([](DistributionOverlay& me) { me.showDistribution(); });

    // The notices of a paper that cannot go out yet; each hides at the next press.
    auto notice = [&](const std::string& name, const std::string& frame) {
        Dynamic options = desk.spriteOptions(name, frame);
        const auto size = options.get("size").as<prism::Vector>();
        options.set("name_unique", false);
        options.set("pos", P(50, 50));
        options.set("origin", vecOf(size->x * 0.5, size->y * 0.5));
        options.set("scale", windowRatio());
        options.set("depth", d + 150);
        auto sprite = zoro::Entity::create<zoro::Sprite>(options);
        sprite->add(std::make_shared<MessagePrompt>());
        sprite->set_visible(false);
        return sprite;
    };
    m_noPapersPrompt = notice("no_papers_prompt", "no_articles_in_paper");
    m_noDistributionPrompt = notice("no_distribution_prompt", "no_distributed_papers");
    // The same seen from the layout, where the districts are out of sight:
    // it says where the map is.
    m_noDistributionMapPrompt = notice("no_map_prompt", "no_distributed_papers_map");
}

DistributionOverlay::~DistributionOverlay() {
    // The callbacks left on the scene's objects find nothing to call.
    m_self.reset();
}

void DistributionOverlay::buildHintsOfLayout() {
    const Atlas desk("desk");
    const auto& paper = *m_layoutPaperPickedUp;
    const double paperWidth = paper.get_size()->x;
    const double paperDepth = paper.get_depth();
    {
        const auto f = desk.frame("tutorials/tutorial_layout_put_in_article");
        m_putArticleTutorial = hint(desk, "put_article_tutorial", "tutorials/tutorial_layout_put_in_article",
                                    paperWidth * 0.5, 100, paperDepth + 5, paper, false, vecOf(f->size.x * 0.5, 0));
    }
    {
        const auto f = desk.frame("tutorials/tutorial_layout_turn_page");
        m_tutorialTurnPage = hint(desk, "tutorial_turn_page", "tutorials/tutorial_layout_turn_page",
                                  paperWidth - f->size.x - 20, -3, paperDepth + 5, paper, false);
        m_tutorialTurnPagePointer =
            hint(desk, "tutorial_pointer", "tutorials/tutorial_pointer", m_tutorialTurnPage->get_size()->x - 4, 4,
                 m_tutorialTurnPage->get_depth() + 1, *m_tutorialTurnPage, false, nullptr, vecOf(-1, 1));
    }
    m_tutorialTurnPageBack = hint(desk, "tutorial_turn_page_back", "tutorials/tutorial_layout_turn_page_back", 15, -3,
                                  paperDepth + 5, paper, false);
    m_tutorialTurnPageBackPointer = hint(desk, "tutorial_pointer", "tutorials/tutorial_pointer", 10, 10,
                                         m_tutorialTurnPage->get_depth() + 1, *m_tutorialTurnPageBack, false);
    bob(m_tutorialTurnPagePointer, "x");
    bob(m_tutorialTurnPageBackPointer, "x");
}

void DistributionOverlay::buildHintsOfDistribution() {
    const Atlas desk("desk");
    {
        const auto& north = *m_districts[0];
        const auto f = desk.frame("tutorials/tutorial_districts");
        m_tutorialDistrictHover = hint(desk, "tutorial_district_hover", "tutorials/tutorial_districts", -2 - f->size.x,
                                       0, north.get_depth() + 1, north, false);
        m_tutorialDistrictHoverPointer =
            hint(desk, "tutorial_pointer", "tutorials/tutorial_pointer", m_tutorialDistrictHover->get_size()->x - 4, 18,
                 m_tutorialDistrictHover->get_depth() + 1, *m_tutorialDistrictHover, false, nullptr, vecOf(-1, 1));
    }
    {
        const auto& btn = *m_distributionBtn;
        m_tutorialDistributionBtn = hint(desk, "tutorial_distribution_btn", "tutorials/tutorial_distribution_button",
                                         btn.get_size()->x + 4, -4, btn.get_depth() + 30, btn, false);
        m_tutorialDistributionBtnPointer =
            hint(desk, "tutorial_pointer", "tutorials/tutorial_pointer", 10, 8,
                 m_tutorialDistributionBtn->get_depth() + 1, *m_tutorialDistributionBtn, false, nullptr, vecOf(1, 1));
    }
    {
        const auto& sheet = *m_paperOrientation;
        const auto f = desk.frame("tutorials/tutorial_paper_orientation");
        m_tutorialPaperOrientation = hint(desk, "tutorial_paper_orientation", "tutorials/tutorial_paper_orientation",
                                          -3, -4, sheet.get_depth() + 30, sheet, false, vecOf(0, f->size.y));
        m_tutorialPaperOrientationPointer =
            hint(desk, "tutorial_pointer", "tutorials/tutorial_pointer_down", 12,
                 m_tutorialPaperOrientation->get_size()->y - 30, m_tutorialPaperOrientation->get_depth() + 1,
                 *m_tutorialPaperOrientation, false, nullptr, vecOf(1, 1));
    }
    bob(m_tutorialDistrictHoverPointer, "x");
    bob(m_tutorialDistributionBtnPointer, "x");
    bob(m_tutorialPaperOrientationPointer, "y");
}

std::vector<std::shared_ptr<zoro::Sprite>> DistributionOverlay::tutorialSprites() const {
    return {m_tutorialPointer,
            m_tutorialSlider,
            m_tutorialTurnPagePointer,
            m_putArticleTutorial,
            m_tutorialTurnPage,
            m_tutorialTurnPageBack,
            m_tutorialTurnPageBackPointer,
            m_tutorialDistrictHover,
            m_tutorialDistrictHoverPointer,
            m_tutorialDistributionBtn,
            m_tutorialDistributionBtnPointer,
            m_tutorialPaperOrientation,
            m_tutorialPaperOrientationPointer};
}

std::shared_ptr<LayoutPaper> DistributionOverlay::layoutPaper() const {
    if (!m_layoutPaperPickedUp) return nullptr;
    return std::dynamic_pointer_cast<LayoutPaper>(m_layoutPaperPickedUp->get("LayoutPaper"));
}

std::vector<std::optional<int>> DistributionOverlay::pageIndexes() const {
    std::vector<std::optional<int>> out;
    const auto paper = layoutPaper();
    if (!paper) return out;
    const Dynamic pages = paper->get_paper().get("pages");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Dynamic page = pages.at(i);
        const Dynamic index = page.is_map() ? page.get("index") : Dynamic();
        if (index.is_number())
            out.emplace_back(base::to_int(index.as_float()));
        else
            out.emplace_back();
    }
    return out;
}

double DistributionOverlay::totalShare() const {
    double total = 0;
    for (const double share : shares()) total += share;
    return total;
}

std::array<double, DISTRICT_COUNT> DistributionOverlay::shares() const {
    std::array<double, DISTRICT_COUNT> out{};
    for (std::size_t d = 0; d < out.size() && d < m_districts.size(); ++d)
        out[d] = m_districts[d]->get_distributionValue();
    return out;
}

// ---- shares --------------------------------------------------------------

void DistributionOverlay::onSliderChange(ui::HorizontalSlider& slider) {
    for (const auto& row : m_districts)
        if (row->get_slider().get() == &slider) Sounds::Play(Sounds::SLIDE_SLIDER);

    if (WeekManager::getWeek() == 0) {
        if (isActive(m_tutorialDistrictHover)) {
            setDistrictHoverHintShown(true);
            deactivate(m_tutorialDistrictHover);
        }
        for (const auto& s : {m_tutorialSlider, m_tutorialPointer}) {
            setShown(s, false);
            deactivate(s);
        }
    }

    double total = totalShare();
    // The moved slider keeps its value; the others give way in equal steps,
    // until the sum is within the run or none of them holds anything more.
    while (total > 1.0) {
        bool lowered = false;
        for (const auto& row : m_districts) {
            if (row->get_slider().get() == &slider) continue;
            const double v = row->get_distributionValue();
            if (v <= 0) continue;
            const double next = v - SHARE_STEP;
            row->set_distributionValue(next < 0 ? 0 : next);
            lowered = true;
        }
        if (!lowered) break;
        total = totalShare();
    }

    const double rest = std::floor((1 - total) * 100 + 0.5) / 100;
    for (const auto& row : m_districts) {
        const double v = row->get_distributionValue();
        row->get_cap()->set_fillPercentage(std::floor((1 - v) * 100 + 0.5) / 100 - rest);
    }
}

// ---- views ---------------------------------------------------------------

void DistributionOverlay::showDistribution() {
    if (WeekManager::getWeek() == 0) {
        setShown(m_tutorialDistributionBtn, false);
        setShown(m_tutorialDistributionBtnPointer, false);
        if (m_districtHoverHintParked) setDistrictHoverHintShown(true);
    }
    m_paperOrientation->moveDown();
    m_articleTray->tweenOut();
    const double seconds = GlobalVars::TWEEN_SCALE * 0.2;
    tweenTo(m_districtsMap->get_pos(), "y", m_districtsMapInPosition.y, seconds);
    tweenTo(m_layoutPaperPickedUp->get_pos(), "x", m_layoutPaperPickedUpOutPosition.x, seconds);
    for (const auto& row : m_districts) tweenTo(row->get_pos(), "x", m_districtsInPosition.x, seconds);
    tweenTo(m_sendToStoresBtn->get_pos(), "x", m_sendToStoresBtnDistributionPosition.x, seconds);
    tweenTo(m_distributionBtn->get_pos(), "x", m_distributionBtnOutPosition.x, seconds);
    m_distributionBtn->set_active(false);
    // Its place in view is the one its hover slides return to, also after a
    // change of window size.
    tweenTo(m_layoutBtn->get_pos(), "x", m_layoutBtnInPosition.x, seconds);
    m_layoutBtn->set_active(true);
}

void DistributionOverlay::setDistrictHoverHintShown(bool shown) {
    setShown(m_tutorialDistrictHover, shown);
    setShown(m_tutorialDistrictHoverPointer, shown);
    m_districtHoverHintParked = false;
}

void DistributionOverlay::showLayout() {
    pointAtMapDistrict(-1);
    if (WeekManager::getWeek() == 0 && m_tutorialDistrictHover && m_tutorialDistrictHover->get_visible()) {
        setDistrictHoverHintShown(false);
        m_districtHoverHintParked = true;
    }
    m_paperOrientation->moveUp();
    const double seconds = GlobalVars::TWEEN_SCALE * 0.2;
    tweenTo(m_districtsMap->get_pos(), "y", m_districtsMapOutPosition.y, seconds);
    for (const auto& row : m_districts) tweenTo(row->get_pos(), "x", m_districtsOutPosition.x, seconds);
    tweenTo(m_distributionBtn->get_pos(), "x", m_distributionBtnInPosition.x, seconds);
    tweenTo(m_layoutPaperPickedUp->get_pos(), "x", m_layoutPaperPickedUpInPosition.x, seconds);
    tweenTo(m_sendToStoresBtn->get_pos(), "x", m_sendToStoresBtnLayoutPosition.x, seconds);
    m_articleTray->tweenIn();
    m_distributionBtn->set_active(true);
    m_layoutBtn->set_active(false);
    const auto r = windowRatio();
    tweenTo(m_layoutBtn->get_pos(), "x", P(100, 100)->x + m_layoutBtnOutPosition.x * r->x, seconds);
}

// Meant to keep what the view shows where it was built and only to move what
// waits beyond the right edge with that edge; in full screen the view then sat
// small in the top-left corner of the display. Both views are laid out again
// for the new size, as the desk is, and what the shown view holds goes to its
// place at once: a slide still on its way would end at the old size's place.
void DistributionOverlay::onWindowSized(double width, double height) {
    const double r1 = windowRatio()->x;
    if (width <= 0 || height <= 0 || m_laidOutW <= 0) return;
    if (width == m_laidOutW && height == m_laidOutH && r1 == m_laidOutRatio) return;
    const Relayout change{m_laidOutW, m_laidOutH, width, height, m_laidOutRatio, r1};
    m_laidOutW = width;
    m_laidOutH = height;
    m_laidOutRatio = r1;
    relayOutScene(change);
    for (prism::Vector* p :
         {&m_districtsInPosition, &m_districtsOutPosition, &m_districtsMapInPosition, &m_districtsMapOutPosition,
          &m_layoutPaperPickedUpInPosition, &m_layoutPaperPickedUpOutPosition, &m_distributionBtnInPosition,
          &m_distributionBtnOutPosition, &m_sendToStoresBtnLayoutPosition, &m_sendToStoresBtnDistributionPosition,
          &m_layoutBtnInPosition, &m_layoutBtnOutPosition})
        change.move(*p);
    const bool inLayout = m_distributionBtn && m_distributionBtn->get_active();
    m_articleTray->onWindowSized(change, inLayout);
    m_paperOrientation->onWindowSized(change, inLayout);
    const auto park = [](const std::shared_ptr<zoro::Entity>& e, const char* axis, double v) {
        if (e && e->get_pos()) zoro::tween::Animate::apply(Dynamic(e->get_pos()), Dynamic::map({{axis, v}}));
    };
    for (const auto& row : m_districts) park(row, "x", (inLayout ? m_districtsOutPosition : m_districtsInPosition).x);
    park(m_districtsMap, "y", (inLayout ? m_districtsMapOutPosition : m_districtsMapInPosition).y);
    park(m_layoutPaperPickedUp, "x", (inLayout ? m_layoutPaperPickedUpInPosition : m_layoutPaperPickedUpOutPosition).x);
    park(m_distributionBtn, "x", (inLayout ? m_distributionBtnInPosition : m_distributionBtnOutPosition).x);
    park(m_layoutBtn, "x", (inLayout ? m_layoutBtnOutPosition : m_layoutBtnInPosition).x);
    park(m_sendToStoresBtn, "x",
         (inLayout ? m_sendToStoresBtnLayoutPosition : m_sendToStoresBtnDistributionPosition).x);
    park(m_sendToStoresBtn, "y", m_sendToStoresBtnLayoutPosition.y);
}

void DistributionOverlay::show() {
    desk::fireOnEveryEntity("inactivate");
    for (const auto& row : m_districts) row->show();
    m_paperOrientation->show();
    m_articleTray->show();
    fireOn(m_layoutPaperPickedUp, "show");
    const std::vector<std::shared_ptr<zoro::Sprite>> sprites = {m_layoutPaperPickedUp, m_background, m_sendToStoresBtn,
                                                                m_distributionBtn, m_layoutBtn};
    for (const auto& s : sprites) {
        addToScreen(s);
        s->set_visible(true);
        s->set_active(true);
    }
    addToScreen(m_districtsMap);
    m_articleTray->createArticles(
        bound([](DistributionOverlay& me, const Dynamic& page) { me.onDragLayoutPage(page); }));
}

void DistributionOverlay::hide() {
    pointAtMapDistrict(-1);
    for (const auto& row : m_districts) row->hide();
    m_paperOrientation->hide();
    m_articleTray->hide();
    fireOn(m_layoutPaperPickedUp, "hide");
    const std::vector<std::shared_ptr<zoro::Sprite>> sprites = {m_layoutPaperPickedUp, m_districtsMap,    m_background,
                                                                m_sendToStoresBtn,     m_distributionBtn, m_layoutBtn};
    for (const auto& s : sprites) {
        s->set_visible(false);
        s->set_active(false);
        removeFromScreen(s);
    }
    desk::fireOnEveryEntity("activate");
}

// ---- the model -------------------------------------------------------------

void DistributionOverlay::calculatePaperOrientation() {
    if (WeekManager::getWeek() == 0) {
        if (m_putArticleTutorial && m_putArticleTutorial->get_visible()) {
            setShown(m_tutorialTurnPage, true);
            setShown(m_tutorialTurnPagePointer, true);
        }
        setShown(m_putArticleTutorial, false);
    }
    const auto mix = SalesModel::calculatePaperOrientation(SalesModel::gatherInput(pageIndexes(), shares()).pages,
                                                           GlobalVars::DISTRICT_MULTIPLIER);
    m_paperOrientation->updateFillbars(mix);
}

void DistributionOverlay::calculateWeekData() { SalesModel::runWeek(pageIndexes(), shares()); }

double DistributionOverlay::calculateSalesFromOpinion(int district, double paperRebel) {
    return SalesModel::calculateSalesFromOpinion(Profile::GetDistrictOpinion(district), paperRebel);
}

void DistributionOverlay::calculateNewDistrictOpinion(int district, double value, double total, double weight) {
    const double old = Profile::GetDistrictOpinion(district);
    Profile::SetDistrictOpinion(district + DISTRICT_COUNT, old);
    Profile::SetDistrictOpinion(district, SalesModel::calculateNewDistrictOpinion(old, value, total, weight));
}

// ---- end of the turn ---------------------------------------------------------

void DistributionOverlay::showNotice(const std::shared_ptr<zoro::Sprite>& notice) { fireOn(notice, "show"); }

// A press with nothing to send, or no page filled, shows a notice saying why
// the paper cannot go out: a press that did nothing and said nothing left
// players stranded at the stores.
void DistributionOverlay::tryEndTurn() {
    if (m_turnEnded) return;
    if (m_districts.empty() || totalShare() < 0.01) {
        const bool inLayout = m_distributionBtn && m_distributionBtn->get_active();
        showNotice(inLayout ? m_noDistributionMapPrompt : m_noDistributionPrompt);
        return;
    }
    const auto paper = layoutPaper();
    if (!paper || paper->get_filledPages() == 0) {
        showNotice(m_noPapersPrompt);
        return;
    }
    try {
        calculateWeekData();
    } catch (const std::runtime_error&) {
        // Filled pages that name no article of the week: nothing is printed.
        showNotice(m_noPapersPrompt);
        return;
    }
    m_turnEnded = true;

    // What went out is what stands in the paper: elsewhere every story a
    // journalist holds is recorded, but a story handed out and left off every
    // page was not printed, and the letters, dialogues and stories of later
    // weeks that ask for its ids must not speak of it as printed.
    for (int i = 0; i < JournalistManager::JOURNALIST_COUNT; ++i) {
        const auto journalist = JournalistManager::Get(i);
        if (!journalist || journalist->get_resigned() || !journalist->get_article()) continue;
        if (!paper->containsArticleIndex(journalist->get_articleIndex())) continue;
        const auto& article = journalist->get_article();
        Profile::PushID(idText(article->id));
        for (const auto& line : article->content) {
            if (!line) continue;
            Profile::PushID(line->scratched ? "!" + idText(line->id) : idText(line->id));
        }
    }

    MouseEventHandler::Reset();
    const auto machine = m_machine;
    auto& fade = *zoro::tween::Animate::tween(Dynamic(m_fadeSprite->get_color()), GlobalVars::TWEEN_SCALE * 2,
                                              Dynamic::map({{"a", 1}}), true);
    fade.onComplete([machine] {
        if (!machine) return;
        machine->set("LoadingState",
                     Dynamic::map({{"to_load", "CoffeeState"},
                                   {"bundle", Dynamic(ParcelManager::COFFEE_BREAK_BUNDLE)},
                                   {"show_load", false},
                                   {"enter_with", Dynamic::map({{"data", Dynamic::null()}, {"new_game", false}})}}));
    });
    Sounds::Play(Sounds::SEND_TO_STORES);
}

// ---- hover and hints -------------------------------------------------------

void DistributionOverlay::onmousemove(const Dynamic& event) {
    std::shared_ptr<prism::Vector> pos;
    if (const auto mouse = event.as<zoro::EngineMouseEvent>())
        pos = mouse->pos;
    else if (event.is_map())
        pos = event.get("pos").as<prism::Vector>();
    else
        pos = event.as<prism::Vector>();
    if (!pos) return;
    // Pointing at a district on the map tells of it as its row's icon does.
    // A knob's drag rewrites the shared pointer position into its slider's
    // own units before this sees it: during one the position tells nothing
    // of the map, and what the map showed stays as it was.
    bool dragging = false;
    for (const auto& row : m_districts)
        if (row->get_slider() && row->get_slider()->isDragging()) dragging = true;
    const int onMap = dragging ? m_mapDistrict : mapDistrictAt(*pos);
    pointAtMapDistrict(onMap);
    int entered = onMap;
    for (std::size_t k = 0; k < m_districts.size(); ++k)
        if (m_districts[k]->pointInside(*pos)) entered = static_cast<int>(k);
    if (entered != m_lastEnteredDistrict) onEnterDistrict(entered);
    m_lastEnteredDistrict = entered;
}

int DistributionOverlay::mapDistrictAt(const prism::Vector& point) const {
    // In the layout view the map waits above the window, and its rows sleep.
    const bool inView =
        m_districtsMap && m_districtsMap->get_visible() && m_distributionBtn && !m_distributionBtn->get_active();
    if (!inView) return -1;
    for (std::size_t k = 0; k < m_mapAreas.size() && k < m_districts.size(); ++k)
        if (m_districts[k]->get_active() && zoro::point_in_geometry(point, *m_mapAreas[k])) return static_cast<int>(k);
    return -1;
}

void DistributionOverlay::pointAtMapDistrict(int district) {
    if (district == m_mapDistrict) return;
    const auto row = [this](int k) {
        return k >= 0 && k < static_cast<int>(m_districts.size()) ? m_districts[static_cast<std::size_t>(k)] : nullptr;
    };
    if (const auto left = row(m_mapDistrict)) left->onExitSprite(*left);
    m_mapDistrict = district;
    if (const auto entered = row(district)) entered->onEnterSprite(*entered);
}

void DistributionOverlay::onEnterDistrict(int district) {
    // The bars of the topics the district reads darken, left to right.
    if (district < -1 || district >= DISTRICT_COUNT) return;
    for (int bar = 0; bar < TOPIC_COUNT; ++bar) {
        const bool on = district >= 0 && districtReads(district, TOPICS_BY_BAR[static_cast<std::size_t>(bar)]);
        if (on)
            m_paperOrientation->startSelectedTween(bar);
        else
            m_paperOrientation->stopSelectedTween(bar);
    }
}

void DistributionOverlay::onDragLayoutPage(const Dynamic& /*page*/) {
    if (WeekManager::getWeek() != 0 || m_hasShownPutArticleTutorial) return;
    setShown(m_putArticleTutorial, true);
    m_hasShownPutArticleTutorial = true;
}

void DistributionOverlay::onPressedNext(const Dynamic& /*event*/) {
    if (WeekManager::getWeek() != 0 || !m_hasShownPutArticleTutorial) return;
    setShown(m_tutorialTurnPage, false);
    if (isActive(m_tutorialTurnPage)) {
        setShown(m_tutorialTurnPageBack, true);
        setShown(m_tutorialTurnPageBackPointer, true);
    }
    deactivate(m_tutorialTurnPage);
    setShown(m_tutorialTurnPagePointer, false);
}

void DistributionOverlay::onPressedPrevious(const Dynamic& /*event*/) {
    if (WeekManager::getWeek() != 0 || !m_tutorialTurnPage || m_tutorialTurnPage->get_active()) return;
    setShown(m_tutorialTurnPageBack, false);
    setShown(m_tutorialTurnPageBackPointer, false);
    setShown(m_tutorialDistributionBtn, true);
    setShown(m_tutorialDistributionBtnPointer, true);
}

void DistributionOverlay::onEnterDistrictSprite(const Dynamic& /*event*/) {
    if (WeekManager::getWeek() != 0) return;
    setDistrictHoverHintShown(false);
    if (m_tutorialDistrictHover && !m_tutorialDistrictHover->get_active() && isActive(m_tutorialPaperOrientation)) {
        setShown(m_tutorialPaperOrientation, true);
        setShown(m_tutorialPaperOrientationPointer, true);
        deactivate(m_tutorialPaperOrientation);
    }
}

void DistributionOverlay::onLeftMousePressed(const Dynamic& /*event*/) {
    if (WeekManager::getWeek() != 0) return;
    if (m_tutorialPaperOrientation && !m_tutorialPaperOrientation->get_active()) {
        setShown(m_tutorialPaperOrientation, false);
        setShown(m_tutorialPaperOrientationPointer, false);
    }
}

}  // namespace game::components::distribution

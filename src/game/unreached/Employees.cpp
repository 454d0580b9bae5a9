/*
 * Fills a handbook sheet with one tab per journalist: a portrait, wrapped perk notes, three gauges
 * and a stamp for those who resigned. init builds it all under the host sprite and leaves it
 * switched off; showTab and hideAllTabs then switch entities on and off. A tab button calls
 * selectTab, which also swaps the button frames and records the choice in m_currentTab, the tab a
 * later show opens. One index stands for the same journalist in the names, buttons, portraits,
 * notes and JournalistManager, so their order must agree.
 */
#include "game/unreached/Employees.h"

#include <stdexcept>

#include "game/JournalistManager.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/components/SmallBarSkin.h"
#include "game/utility/DocumentUtils.h"
#include "game/utility/Resolution.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/TextGeometry.h"
#include "ui/FillBar.h"
#include "ui/SpriteButton.h"
#include "zoro/Audio.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components {

using base::Dynamic;
namespace TextAlignment = prism::geometry::TextAlignment;

namespace {

std::string activeFrame(int k) { return std::string(Employees::TAB_NAMES[static_cast<std::size_t>(k)]) + "_active"; }
std::string inactiveFrame(int k) {
    return std::string(Employees::TAB_NAMES[static_cast<std::size_t>(k)]) + "_inactive";
}

template <class E>
void setOn(const std::shared_ptr<E>& e, bool on) {
    if (!e) return;
    e->set_visible(on);
    e->set_active(on);
}

void playEngineSound(const std::string& name) {
    if (zoro::Zoro::audio) zoro::Zoro::audio->play(name);
}

}  // namespace

Employees::Employees(TexturePackerBundlePtr employeesData)
    : zoro::Component(Dynamic::map({{"name", "Employees"}})), m_employeesData(std::move(employeesData)) {}

std::shared_ptr<zoro::Sprite> Employees::sheet() const { return std::dynamic_pointer_cast<zoro::Sprite>(get_entity()); }

void Employees::init() {
    const auto book = sheet();
    if (!book) throw std::runtime_error("Employees:: needs a sprite");
    if (!m_employeesData) throw std::runtime_error("Employees:: atlas is null");
    listenOn(book, "show", *this, &Employees::show);
    listenOn(book, "hide", *this, &Employees::hide);

    m_currentTab = 0;
    // The code below appends to these lists, so they are emptied first; otherwise a second init
    // would leave old entries ahead of the new ones and shift the indexes.
    m_tabs.clear();
    for (auto& lines : m_tabElems) lines.clear();
    m_portraits.clear();

    const auto& atlas = m_employeesData->packData;
    const auto& texture = m_employeesData->texture;
    const double depth = book->get_depth();
    const double sheetW = book->get_size() ? book->get_size()->x : 0;
    const double sheetH = book->get_size() ? book->get_size()->y : 0;

    const auto skin = smallBarSkin();
    // The three gauges share left edge, width and skin and differ only in name and height on the
    // sheet. One set serves all the tabs, and showTab refills it for the chosen journalist.
    auto gauge = [&](const char* name, double y) {
        auto bar = zoro::Entity::create<ui::FillBar>(
            Dynamic::map({{"name", name},
                          {"pos", Dynamic(std::make_shared<prism::Vector>(POLITICAL_ALIGNMENT_INDENTATION, y))},
                          {"maxWidth", 111},
                          {"skin", Dynamic(skin)},
                          {"depth", depth + 2}}));
        bar->get_transform()->set_parent(book->get_transform());
        return bar;
    };
    m_happinessBar = gauge("happiness_bar", 130);
    m_alignmentBar = gauge("alignment_bar", 155);
    m_suspicionBar = gauge("suspicion_bar", 180);

    for (const char* name : TAB_NAMES) {
        const std::string portrait = std::string(name) + "_portrait";
        const FramePtr frame = requireFrame(atlas, portrait, "Employees");
        m_portraits.push_back(zoro::Entity::create<zoro::Sprite>(Dynamic::map({
            {"name", portrait},
            {"texture", Dynamic(texture)},
            {"pos", Dynamic(std::make_shared<prism::Vector>(PORTRAIT_INDENTATION, PORTRAIT_HEIGHT))},
            {"uv", Dynamic(uvOf(frame))},
            {"size", Dynamic(sizeOf(frame))},
            {"origin", Dynamic(std::make_shared<prism::Vector>(0, 0))},
            {"scale", Dynamic(std::make_shared<prism::Vector>(1, 1))},
            {"depth", depth + 1},
            {"parent", Dynamic(book)},
        })));
    }

    // The buttons hang from their top-right corners down the sheet's right
    // edge; the third starts one unit above the second's bottom.
    double y = 8;
    for (int k = 0; k < JournalistManager::JOURNALIST_COUNT; ++k) {
        // Tab 0 starts with its active frame to agree with m_currentTab being 0. Size and origin
        // are fixed from this first frame, and selectTab later changes only the uv, so a tab's two
        // frames need equal sizes to show unscaled.
        const FramePtr frame = requireFrame(atlas, k == 0 ? activeFrame(0) : inactiveFrame(k), "Employees");
        auto tab = zoro::Entity::create<ui::SpriteButton>(Dynamic::map({
            {"name", TAB_NAMES[static_cast<std::size_t>(k)]},
            {"texture", Dynamic(texture)},
            {"uv", Dynamic(uvOf(frame))},
            {"size", Dynamic(sizeOf(frame))},
            {"origin", Dynamic(std::make_shared<prism::Vector>(frame->size.x, 0))},
            {"scale", Dynamic(std::make_shared<prism::Vector>(1, 1))},
            {"depth", depth + 1},
            {"pos", Dynamic(std::make_shared<prism::Vector>(sheetW - 5, y))},
        }));
        tab->get_transform()->set_parent(book->get_transform());
        // With frames 40 high the first three tabs start at 8, 48 and 87: the step after the
        // second tab is one unit shorter.
        y += frame->size.y - (k == 1 ? 1 : 0);
        m_tabs.push_back(tab);
    }
    // The component owns the buttons through m_tabs, so a shared pointer in their callbacks would
    // form a cycle and keep both alive. With the weak one, a press after the component is gone
    // does nothing.
    const std::weak_ptr<Employees> weak = std::static_pointer_cast<Employees>(shared_from_this());
    for (int k = 0; k < JournalistManager::JOURNALIST_COUNT; ++k)
        m_tabs[static_cast<std::size_t>(k)]->set_onUp([weak, k](ui::SpriteButton&) {
            if (const auto me = weak.lock()) me->selectTab(k);
        });

    const FramePtr stamp = requireFrame(atlas, "formerly_employed", "Employees");
    m_formerlyEmployed = zoro::Entity::create<zoro::Sprite>(Dynamic::map({
        {"name", "formerly_employed"},
        {"texture", Dynamic(texture)},
        {"pos", Dynamic(std::make_shared<prism::Vector>(sheetW * 0.75, sheetH * 0.5))},
        {"uv", Dynamic(uvOf(stamp))},
        {"size", Dynamic(sizeOf(stamp))},
        {"origin", Dynamic(std::make_shared<prism::Vector>(stamp->size.x * 0.5, stamp->size.y * 0.5))},
        {"scale", Dynamic(std::make_shared<prism::Vector>(1, 1))},
        {"depth", depth + 2},
        {"parent", Dynamic(book)},
    }));
    setOn(m_formerlyEmployed, false);

    setTabButtonsOn(false);
    setOn(book, false);
    for (int k = 0; k < JournalistManager::JOURNALIST_COUNT; ++k) createTab(k, TAB_NAMES[static_cast<std::size_t>(k)]);
    // Runs after the notes are created, since the new texts would otherwise stay switched on.
    hideAllTabs();
}

void Employees::createTab(int index, const std::string& name) {
    if (index < 0 || index >= JournalistManager::JOURNALIST_COUNT) return;
    const auto journalist = JournalistManager::Get(index);
    // Without a journalist or perks the tab simply gets no notes. The font is looked up only past
    // this point, so its absence fails only when there is something to write.
    if (!journalist || journalist->get_perks().empty()) return;
    const auto book = sheet();
    const auto font = ParcelManager::findFont("handwritten_2");
    if (!font) throw std::runtime_error("Employees:: font handwritten_2 is not loaded");
    const double depth = book ? book->get_depth() : 0;
    int row = 0;
    // The row counter runs across all perks and sets both a text's name and its height. Two perks
    // that wrap to two lines and one line take rows 0, 1 and 3, with row 2 left empty.
    for (const std::string& perk : journalist->get_perks()) {
        for (const std::string& line :
             utility::DocumentUtils::wrapTextToBoundsArray(perk, NOTES_WIDTH, FONT_SIZE, font)) {
            auto text = zoro::Entity::create<zoro::Text>(Dynamic::map({
                {"name", "perk_" + std::to_string(row) + "_" + name},
                {"color", Dynamic(std::make_shared<prism::Color>(TEXT_COLOR))},
                {"text", line},
                {"align", static_cast<int>(TextAlignment::left)},
                {"align_vertical", static_cast<int>(TextAlignment::bottom)},
                {"point_size", FONT_SIZE},
                {"bounds", Dynamic(std::make_shared<prism::Rectangle>(
                               NOTES_INDENTATION, NOTES_HEIGHT + row * NOTES_OFFEST, NOTES_WIDTH, ROW_HEIGHT))},
                {"depth", depth + 1},
                {"font", Dynamic(font)},
            }));
            if (book) text->get_transform()->set_parent(book->get_transform());
            // Kept by journalist index for showTab. The notes hold the perks as they were when
            // built; showTab refreshes the gauges but does not rewrite these texts.
            m_tabElems[static_cast<std::size_t>(index)].push_back(text);
            ++row;
        }
        ++row;  // an empty row between two perks
    }
}

void Employees::showTab(int index) {
    for (const auto& bar : {m_happinessBar, m_alignmentBar, m_suspicionBar})
        if (bar) bar->show();
    // Walks every tab, not only the chosen one, so the previous tab's notes and portrait are
    // switched off in the same pass.
    for (int i = 0; i < JournalistManager::JOURNALIST_COUNT; ++i) {
        const bool selected = i == index;
        for (const auto& line : m_tabElems[static_cast<std::size_t>(i)]) setOn(line, selected);
        if (static_cast<std::size_t>(i) < m_portraits.size()) setOn(m_portraits[static_cast<std::size_t>(i)], selected);
        if (!selected) continue;
        const auto journalist = JournalistManager::Get(i);
        if (!journalist) {
            setOn(m_formerlyEmployed, false);
            continue;
        }
        // Happiness and suspicion are divided by 100, so 40 fills 0.4 of the bar. Alignment is
        // centred instead: 0 gives 0.5, -25 gives 0 and 25 gives 1.
        if (m_happinessBar) m_happinessBar->setFill(journalist->get_happiness() / 100);
        if (m_alignmentBar) m_alignmentBar->setFill(journalist->get_alignment() / 50 + 0.5);
        if (m_suspicionBar) m_suspicionBar->setFill(journalist->get_suspicion() / 100);
        setOn(m_formerlyEmployed, journalist->get_resigned());
    }
}

void Employees::hideAllTabs() {
    for (const auto& lines : m_tabElems)
        for (const auto& line : lines) setOn(line, false);
    for (const auto& portrait : m_portraits) setOn(portrait, false);
    for (const auto& bar : {m_happinessBar, m_alignmentBar, m_suspicionBar})
        if (bar) bar->hide();
    setOn(m_formerlyEmployed, false);
}

void Employees::selectTab(int index) {
    showTab(index);
    const auto& atlas = m_employeesData->packData;
    for (int k = 0; k < static_cast<int>(m_tabs.size()); ++k) {
        // Each button's frame is set on every selection, which returns the previously active one
        // to its inactive frame without having to remember which it was.
        const FramePtr tab = requireFrame(atlas, k == index ? activeFrame(k) : inactiveFrame(k), "Employees");
        m_tabs[static_cast<std::size_t>(k)]->set_uv(uvOf(tab));
    }
    m_currentTab = index;
}

void Employees::setTabButtonsOn(bool on) {
    for (const auto& tab : m_tabs) setOn(tab, on);
}

// m_showTween holds the tween of a hide, and null means that none is pending, which is what show
// tests.
void Employees::closeTabs() {
    setTabButtonsOn(false);
    hideAllTabs();
    m_showTween = nullptr;
}

void Employees::show(const Dynamic& /*data*/) {
    playEngineSound("open_handbook");
    // A hide still under way: its content goes now, its tween runs on.
    if (m_showTween) closeTabs();
    // The tween is given the sheet's position and names only y, so the sheet keeps its x while it
    // slides to the middle of the screen's height.
    if (const auto book = sheet())
        zoro::tween::Animate::tween(Dynamic(book->get_pos()), SLIDE_SECONDS,
                                    Dynamic::map({{"y", utility::Resolution::PercentageToPos(0, 50)->y}}), false);
    setTabButtonsOn(true);
    showTab(m_currentTab);
}

void Employees::hide(const Dynamic& /*data*/) {
    playEngineSound("close_handbook");
    const auto book = sheet();
    if (!book) return;
    const auto ratio = utility::Resolution::get_ratio();
    const double height = book->get_size() ? book->get_size()->y : 0;
    // Half the sheet's scaled height below the screen's bottom edge, enough to hide a sheet placed
    // by its centre: with the edge at 720, a height of 400 and a ratio of 1.5, the target is 720 +
    // 300 = 1020.
    const double bottom = utility::Resolution::PercentageToPos(0, 100)->y + height * 0.5 * (ratio ? ratio->y : 1);
    m_showTween =
        zoro::tween::Animate::tween(Dynamic(book->get_pos()), SLIDE_SECONDS, Dynamic::map({{"y", bottom}}), false);
    if (!m_showTween) return;
    const std::weak_ptr<Employees> weak = std::static_pointer_cast<Employees>(shared_from_this());
    // The content is switched off only when the slide ends, so the notes and gauges travel down
    // with the sheet instead of vanishing at once.
    m_showTween->onComplete([weak] {
        if (const auto me = weak.lock()) me->closeTabs();
    });
}

}  // namespace game::components

/*
 * Runs the staff's fan of folders on the desk: it opens and closes under the pointer, shows a
 * journalist's sheet in the book at the left, and takes article cards dropped on a folder. onadded
 * builds the sprites, then update asks folderHover each frame and passes the verdict to
 * onEnterArea or onLeaveArea. A dropped card goes through onDropPaper, where WeekFlow judges the
 * offer, and ends in takeArticle or back in the article folder. m_folders and m_articles are both
 * indexed by journalist ID, and m_articles has to agree with the article each journalist holds.
 * Dragging a card out undoes both sides.
 */
#include "game/components/desk/JournalistFolders.h"

#include <algorithm>

#include "base/Numbers.h"
#include "game/ArticleManager.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/WeekFlow.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/components/MouseEvents.h"
#include "game/components/desk/ArticleDeskFolder.h"
#include "game/components/desk/DeskParts.h"
#include "game/components/desk/NoContentPrompt.h"
#include "game/components/desk/RefusePrompt.h"
#include "game/personality/Journalist.h"
#include "game/utility/DocumentUtils.h"
#include "game/utility/Resolution.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "ui/FillBar.h"
#include "ui/FillBarSkin.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/Visual.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components::desk {

namespace {

using base::Dynamic;
using utility::Resolution;

const std::string WHO_FOLDERS = "JournalistFolders";
// This table and the portraits below are indexed by journalist ID, so their order must follow the
// IDs of JournalistManager.
const char* const TAB_NAMES[JournalistManager::JOURNALIST_COUNT] = {"EDDA", "OLRIC", "RUUD", "MAREN"};
const char* const PORTRAITS[JournalistManager::JOURNALIST_COUNT] = {
    "employees/edda_portrait", "employees/olric_portrait", "employees/ruud_portrait", "employees/maren_portrait"};

// Window percentages to a position: (100, 100) is the bottom right corner and (0, 50) the middle
// of the left edge. The result is dereferenced at once, so the resolution mapping has to be known
// before the folders are built.
prism::Vector corner(double px, double py) { return *Resolution::PercentageToPos(px, py); }

Dynamic color(const prism::Color& c) { return rgba(c.r, c.g, c.b, c.a); }

// The last "_" part of a name as a number, or -1.
int trailingIndex(const std::string& name) {
    const auto cut = name.rfind('_');
    const std::string tail = cut == std::string::npos ? name : name.substr(cut + 1);
    // "employee_folder_front_2" gives 2, while "article" and "paper_" give -1. Nine digits fit an
    // int with certainty; a longer number could make stoi throw.
    if (tail.empty() || tail.find_first_not_of("0123456789") != std::string::npos || tail.size() > 9) return -1;
    return std::stoi(tail);
}

// The same, 0 when the last part is no number.
int trailingIndexOrZero(const std::string& name) { return std::max(trailingIndex(name), 0); }

// Sends the card back into the article folder, or shows it again where it
// lies when the desk has no folder, so that it is never lost.
void returnToFolder(const std::shared_ptr<zoro::Sprite>& card) {
    if (!card) return;
    if (const auto folder = DropTarget::articleFolder()) {
        folder->returnArticle(card);
        return;
    }
    DropTarget::sendBack(card);
}

// Where a card lies in its folder: x and y from the front's top-left corner.
// It lies on its own folder, beside that folder's name label, in the strip
// the folder in front leaves to be seen (and the window, for the front
// one): standing up over the folder behind, a card read as the one above's.
constexpr double ARTICLE_X = 63;
constexpr double ARTICLE_Y = 1;
// How far it rises under the pointer.
constexpr double ARTICLE_RISE = 2;
// The lines of a card's headline shown above the folder in front of it.
constexpr std::size_t SHOWN_LABEL_LINES = 2;

}  // namespace

JournalistFolders::JournalistFolders() : DropTarget("JournalistFolders") {}

void JournalistFolders::bindFolder(const std::shared_ptr<zoro::Sprite>& folder) {
    // The front and the back of a folder are both bound here. Their names end in the same number,
    // so hovering over or dropping on either reaches the same journalist.
    folder->add(std::make_shared<MouseEvents>());
    listenOn(folder, "mouse.on_enter", *this, &JournalistFolders::onFolderEnter);
    listenOn(folder, "mouse.on_exit", *this, &JournalistFolders::onFolderExit);
    listenOn<DropTarget>(folder, "mouse.on_drop", *this, &DropTarget::onDrop);
}

void JournalistFolders::onadded() {
    // The order of building counts: the book comes before the parts that hang from it and take its
    // depth, and setEmployeePage needs the name, the portrait and the three bars to exist.
    const auto bundle = crispDeskAtlas();
    const auto& texture = bundle->texture;
    const auto& atlas = *bundle->packData;
    const prism::Vector r = resolutionRatio();
    const prism::Vector bottomRight = corner(100, 100);

    const auto closed = requireFrame(atlas, "employees_folders/employees_closed", WHO_FOLDERS);
    // The origin lies 90 pixels above the frame's lower edge, so that much of the pile hangs below
    // the window. A frame 200 high has its origin at 110 and shows its upper 110 pixels.
    m_smallFolders = frameSprite(texture, closed,
                                 Dynamic::map({{"name", "employees_folders/employees_closed"},
                                               {"name_unique", true},
                                               {"origin", vec(closed->size.x, closed->size.y - 90)},
                                               {"pos", vec(bottomRight.x, bottomRight.y)},
                                               {"scale", vec(r.x, r.y)},
                                               {"depth", 2}}));

    const auto book = requireFrame(atlas, "employees_folders/employee_book", WHO_FOLDERS);
    m_employeeBook = frameSprite(texture, book,
                                 Dynamic::map({{"name", "employees_folders/employee_book"},
                                               {"name_unique", true},
                                               {"origin", vec(0, book->size.y * 0.5)},
                                               {"pos", vec(0, corner(0, 50).y)},
                                               {"scale", vec(r.x, r.y)},
                                               {"depth", 11}}));
    // The sheet is layered from this depth: with the book at 11, the portrait, name and perks lie
    // at 12 and the bars at 14.
    const double bookDepth = m_employeeBook->get_depth();

    m_portrait = frameSprite(
        texture, requireFrame(atlas, PORTRAITS[0], WHO_FOLDERS),
        Dynamic::map(
            {{"name", "employee_portrait"}, {"origin", vec(0, 0)}, {"pos", vec(23, 64)}, {"depth", bookDepth + 1}}));
    hangFrom(*m_portrait, *m_employeeBook);

    // Both areas have their origin at their own bottom right corner and are placed at the
    // window's, so they reach left and up from there.
    const prism::Vector areaPos(corner(100, 0).x, bottomRight.y);
    // Areas only tested against the pointer: clear, and never drawn.
    auto area = [&](const std::string& name, double w, double h, const Dynamic& tint) {
        return zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", name},
                                                                {"name_unique", true},
                                                                {"size", vec(w, h)},
                                                                {"origin", vec(w, h)},
                                                                {"pos", vec(areaPos.x, areaPos.y)},
                                                                {"color", tint},
                                                                {"visible", false},
                                                                {"depth", 500}}));
    };
    m_folderArea = area("folder_area", 150 * r.x, 150 * r.y, rgba(1, 1, 1, 0));
    // The open area has to cover the whole corner area. At ratio 1 that is 260 by 240 over 150 by
    // 150 from the same corner, so a pointer that has just opened the fan is already inside and
    // does not shut it on the next frame.
    m_folderOpenArea = area("folder_open_area", 260 * r.x, 240 * r.y, rgba(1, 0, 0, 0));

    const auto font = requireFont("kestlund_2", WHO_FOLDERS);
    m_name = zoro::Entity::create<zoro::Text>(Dynamic::map({{"name", "name_label"},
                                                            {"name_unique", true},
                                                            {"color", color(PERK_TEXT_COLOR)},
                                                            {"text", "EDDA"},
                                                            {"align", 2},
                                                            {"align_vertical", 3},
                                                            {"point_size", 16},
                                                            {"depth", bookDepth + 1},
                                                            {"pos", vec(45, 32)},
                                                            {"font", Dynamic(font)}}));
    hangFrom(*m_name, *m_employeeBook);

    const auto front = requireFrame(atlas, "employees_folders/employee_folder_front", WHO_FOLDERS);
    const auto back = requireFrame(atlas, "employees_folders/employee_folder_back", WHO_FOLDERS);
    for (int i = 0; i < JournalistManager::JOURNALIST_COUNT; ++i) {
        const auto journalist = JournalistManager::Get(i);
        if (!journalist || journalist->get_resigned() || journalist->get_weekAbsence() > 0) {
            // An empty slot keeps the index equal to the journalist ID, which takeArticle relies
            // on. The other loops over m_folders skip nulls for the same reason.
            m_folders.push_back(nullptr);
            continue;
        }
        const double h = front->size.y;
        // The origin is at the front's lower edge, so a larger y sinks the folder further under
        // the window. Each next one stands 64 pixels higher: at ratio 1 with a front 148 high,
        // folder 0 lies 104 below the bottom edge and folder 1 lies 40 below it.
        const double y = bottomRight.y + h * 0.5 * r.y + 30 * r.y + 10 * i * r.y - 74 * i * r.y;
        // Depth falls by one for each folder, and its parts stay within that step: folder 0 has
        // its front at 25, back at 24.8 and label at 25.1, while folder 1 has them at 24, 23.8 and
        // 24.1. Parts of two folders therefore never interleave.
        auto folder = frameSprite(texture, front,
                                  Dynamic::map({{"name", "employee_folder_front_" + std::to_string(i)},
                                                {"origin", vec(front->size.x, h)},
                                                {"scale", vec(r.x, r.y)},
                                                {"depth", 25 - i},
                                                {"pos", vec(bottomRight.x, y)}}));
        bindFolder(folder);
        // The back's origin is its own lower left corner, placed 18 pixels below the front's top,
        // so it stands up behind the front.
        auto folderBack = frameSprite(texture, back,
                                      Dynamic::map({{"name", "employee_folder_back_" + std::to_string(i)},
                                                    {"origin", vec(0, back->size.y)},
                                                    {"pos", vec(3, 18)},
                                                    {"depth", folder->get_depth() - 0.2}}));
        hangFrom(*folderBack, *folder);
        bindFolder(folderBack);
        auto label = zoro::Entity::create<zoro::Text>(Dynamic::map({{"name", "name_label"},
                                                                    {"name_unique", true},
                                                                    {"color", color(NAME_LABEL_COLOR)},
                                                                    {"text", TAB_NAMES[i]},
                                                                    {"align", 2},
                                                                    {"align_vertical", 3},
                                                                    {"point_size", 16},
                                                                    {"depth", folder->get_depth() + 0.1},
                                                                    {"pos", vec(34, 9)},
                                                                    {"font", Dynamic(font)}}));
        hangFrom(*label, *folder);
        m_folders.push_back(folder);
        // Only journalists who are present add a slot here, so this list can be shorter than
        // m_folders; takeArticle lengthens it when needed.
        m_articles.push_back(nullptr);
    }

    const auto gauge = ParcelManager::findTexturePackerBundle("bar_small_normal");
    // One skin serves all three bars, which differ only in name and height on the sheet.
    auto skin = std::make_shared<ui::FillBarSkin>();
    skin->texture = gauge->texture;
    skin->repeat = false;
    skin->start = requireFrame(*gauge->packData, "start", WHO_FOLDERS);
    skin->mid = requireFrame(*gauge->packData, "mid", WHO_FOLDERS);
    skin->end = requireFrame(*gauge->packData, "end", WHO_FOLDERS);
    auto bar = [&](const std::string& name, double y) {
        auto b = zoro::Entity::create<ui::FillBar>(Dynamic::map({{"name", name},
                                                                 {"maxWidth", FILLBAR_WIDTH},
                                                                 {"skin", Dynamic(skin)},
                                                                 {"depth", bookDepth + 3},
                                                                 {"pos", vec(FILLBAR_INDENTATION, y)}}));
        hangFrom(*b, *m_employeeBook);
        return b;
    };
    m_comfortBar = bar("comfort_bar", 182);
    m_alignmentBar = bar("alignment_bar", 207);
    m_suspicionBar = bar("suspicion_bar", 232);

    setEmployeePage(0);
    // The book and the folders were built in their open places, and closeFolders acts only while
    // isOpen is true, so that flag decides whether this call slides them away.
    closeFolders();
    // openModal and closeModal fire these two events on every entity of the scene, which is how a
    // prompt keeps the folders from opening beneath it.
    listenOn(get_entity(), "activate", *this, &JournalistFolders::activate);
    listenOn(get_entity(), "inactivate", *this, &JournalistFolders::inactivate);
}

void JournalistFolders::update(double dt) {
    DropTarget::update(dt);
    // The verdict is taken once, before either handler runs, so a single frame cannot both open
    // and close the fan.
    const FolderHover hover = folderHover(isOpen, m_folderArea, m_folderOpenArea, true);
    if (hover == FolderHover::Enter) onEnterArea(Dynamic::null());
    if (hover == FolderHover::Leave) onLeaveArea(Dynamic::null());
}

void JournalistFolders::onEnterArea(const Dynamic&) {
    // inactivate switches this area off, so nothing below happens while a prompt has the desk
    // asleep.
    if (!m_folderArea || !m_folderArea->get_active()) return;
    openFolders();
    m_folderOpenArea->set_active(true);
    // The letters sleep for as long as the fan is open; onLeaveArea wakes them again.
    fireOn(sceneEntity("LetterDeskBundle"), "inactivate");
    Sounds::Play(Sounds::HOVER_OVER_EMPLOYEES_FOLDER);
}

void JournalistFolders::onLeaveArea(const Dynamic&) {
    closeFolders();
    // With the open area inactive, folderHover answers Stay for the closed fan. Left active, it
    // would answer Leave on every frame with the pointer away, and the letters would be sent
    // "activate" each time.
    m_folderOpenArea->set_active(false);
    fireOn(sceneEntity("LetterDeskBundle"), "activate");
}

void JournalistFolders::openFolders() {
    const auto entity = get_entity();
    if (!m_isActive || !entity || !entity->get_active() || isOpen) return;
    const double t = TWEEN_TIME * GlobalVars::TWEEN_SCALE;
    const prism::Vector r = resolutionRatio();
    const double bottom = corner(100, 100).y;
    // The page is hidden while shut, so it must be made visible before it slides in.
    showPage(true);
    tweenTo(m_employeeBook->get_pos(), "x", corner(0, 0).x, t);
    int k = 0;
    for (const auto& folder : m_folders) {
        if (!folder) continue;
        const double h = folder->get_size()->y;
        // k counts only the folders that exist, so the fan closes up over absent journalists,
        // whereas the places set in onadded leave a gap for them. With a front 148 high, each step
        // is 10 - 74 = -64 pixels, the same as there.
        tweenTo(folder->get_pos(), "y", bottom + h * 0.5 * r.y + 30 * r.y + 10 * k * r.y - k * h * 0.5 * r.y, t);
        ++k;
    }
    // Moving down by its full height clears the window: the 200-high pile with its origin at 110
    // ends with its top edge 90 pixels below the bottom, times the ratio.
    tweenTo(m_smallFolders->get_pos(), "y", bottom + m_smallFolders->get_size()->y * r.y, t);
    // Set as the slide starts, not when it ends, so the next frame already tests the open area and
    // closeFolders can turn the fan back halfway.
    isOpen = true;
}

void JournalistFolders::closeFolders() {
    if (!isOpen) return;
    const double t = CLOSE_TIME * GlobalVars::TWEEN_SCALE;
    const prism::Vector r = resolutionRatio();
    // The book's origin is at its left edge, so x has to go to minus its scaled width to take all
    // of it out: 300 wide at ratio 2 goes to -600.
    const auto slide = tweenTo(m_employeeBook->get_pos(), "x", -(m_employeeBook->get_size()->x * r.x), t);
    // Shut, the page lies beyond the left edge: drawing it would cost every
    // frame and show nothing. (Opened again meanwhile, it stays.)
    const std::weak_ptr<JournalistFolders> weak = std::static_pointer_cast<JournalistFolders>(shared_from_this());
    // The slide can finish after this component is gone, so the callback holds it weakly and does
    // nothing if it no longer exists.
    if (slide)
        slide->onComplete([weak] {
            if (const auto me = weak.lock(); me && !me->isOpen) me->showPage(false);
        });
    // This puts the front's top edge 40 scaled pixels under the window. With a front 148 high at
    // ratio 2, y is the bottom plus 376, of which the front itself covers 296, leaving 80.
    for (const auto& folder : m_folders)
        if (folder) tweenTo(folder->get_pos(), "y", corner(0, 100).y + (folder->get_size()->y + 40) * r.y, t);
    tweenTo(m_smallFolders->get_pos(), "y", corner(100, 100).y, t);
    isOpen = false;
}

void JournalistFolders::showPage(bool shown) {
    // Callers need not know the present state: a repeated call costs nothing. m_pageShown also
    // tells setEmployeePage how new perk lines must start.
    if (shown == m_pageShown) return;
    m_pageShown = shown;
    for (const auto& part : {m_employeeBook, m_portrait}) part->set_visible(shown);
    m_name->set_visible(shown);
    for (const auto& perk : m_perks) perk->set_visible(shown);
    // A gauge keeps which of its pieces its fill shows: it leaves the batch
    // and the scene whole, and comes back whole.
    for (const auto& bar : {m_comfortBar, m_alignmentBar, m_suspicionBar}) {
        if (shown)
            bar->show();
        else
            bar->hide();
    }
}

void JournalistFolders::setEmployeePage(int index) {
    const auto journalist = JournalistManager::Get(index);
    // An unknown ID leaves the sheet showing whoever was there before.
    if (!journalist) return;
    m_name->set_text(journalist->get_name());

    // The member list is emptied before the old lines are destroyed, so m_perks never holds a line
    // that is being torn down.
    const auto perks = std::move(m_perks);
    m_perks.clear();
    for (const auto& perk : perks) perk->destroy();
    const auto font = requireFont("handwritten_2", WHO_FOLDERS);
    const double bookDepth = m_employeeBook->get_depth();
    // The row runs on across the perks, one for each wrapped line and an empty one after each
    // perk. A perk of two lines takes rows 0 and 1, and the next begins at row 3.
    int row = 0;
    for (const auto& perk : journalist->get_perks()) {
        for (const auto& line : utility::DocumentUtils::wrapTextToBoundsArray(perk, NOTES_WIDTH, 16, font)) {
            auto text = zoro::Entity::create<zoro::Text>(Dynamic::map(
                {{"name", "perk_" + std::to_string(row) + "_" + name},
                 {"color", color(PERK_TEXT_COLOR)},
                 {"text", line},
                 {"align", 0},
                 {"align_vertical", 4},
                 {"point_size", 16},
                 {"bounds", rect(NOTES_INDENTATION, row * NOTES_OFFEST + NOTES_HEIGHT, NOTES_WIDTH, ROW_HEIGHT)},
                 {"depth", bookDepth + 1},
                 {"visible", m_pageShown},
                 {"font", Dynamic(font)}}));
            hangFrom(*text, *m_employeeBook);
            m_perks.push_back(text);
            ++row;
        }
        ++row;
    }

    // PORTRAITS has entries for these IDs only, and a read beyond it would be undefined.
    if (index >= 0 && index < JournalistManager::JOURNALIST_COUNT) {
        const auto atlas = ParcelManager::findTexturePackerBundle("desk")->packData;
        // Only the part of the atlas that is shown changes. The size stays that of the first
        // portrait, so all the portraits need the same frame size.
        m_portrait->set_uv(std::make_shared<prism::Rectangle>(requireFrame(*atlas, PORTRAITS[index], WHO_FOLDERS)->uv));
    }
    m_comfortBar->set_fillPercentage(journalist->get_happiness() / 100);
    // Alignment lies around zero, so it is shifted to the middle of the bar: -25 gives an empty
    // bar, 0 a half and 25 a full one. The other two simply map 0 to 100 onto 0 to 1.
    m_alignmentBar->set_fillPercentage(journalist->get_alignment() / 50 + 0.5);
    m_suspicionBar->set_fillPercentage(journalist->get_suspicion() / 100);
}

void JournalistFolders::onFolderEnter(const Dynamic& e) {
    const auto package = DragDropPackage::of(e);
    if (!package || !package->to) return;
    // The fourth "_" part of "employee_folder_front_<i>" (or "_back_<i>").
    const int index = trailingIndex(package->to->get_name());
    // A name without a number gives -1 and leaves the sheet alone. Here trailingIndexOrZero would
    // turn the page to journalist 0 by mistake.
    if (index >= 0) setEmployeePage(index);
}

void JournalistFolders::inactivate(const Dynamic&) {
    // This stops a closed fan from opening and cards from rising, but does not shut a fan that is
    // already open: update still closes that one when the pointer leaves.
    if (m_folderArea) m_folderArea->set_active(false);
    m_isActive = false;
}

void JournalistFolders::activate(const Dynamic&) {
    if (m_folderArea) m_folderArea->set_active(true);
    m_isActive = true;
}

void JournalistFolders::afterDrop(const std::string& kind, const EntityPtr&, const EntityPtr&) {
    if (kind == "paper") Sounds::Play(Sounds::PUT_ARTICLE_IN_EMPLOYEE_FOLDER);
}

void JournalistFolders::onDropPaper(const EntityPtr& from, const EntityPtr& to) {
    if (!from) return;
    // The folder's number is the journalist ID. A drop with no target, or on one without a number,
    // counts as made to journalist 0.
    const int j = to ? trailingIndexOrZero(to->get_name()) : 0;
    Sounds::Play(Sounds::DROP_ON_EMPLOYEE_FOLDER);

    // The open article stands for the card the desk mat took it from.
    int a = 0;
    std::shared_ptr<zoro::Sprite> card;
    if (from->get_name() == "article") {
        // The open article's own name carries no index, so the index is asked for and the card
        // looked up from it. With no article open there is nothing to offer.
        const auto open = openArticleIndex();
        if (!open) return;
        a = *open;
        card = std::dynamic_pointer_cast<zoro::Sprite>(articleCard(a));
    } else {
        a = trailingIndexOrZero(from->get_name());
        card = std::dynamic_pointer_cast<zoro::Sprite>(from);
    }
    if (!card) return;

    const auto journalist = JournalistManager::Get(j);
    // Refused is the one case that leaves the switch, since it needs the player's answer; the
    // others settle the card here and return.
    switch (WeekFlow::judgeOffer(journalist.get(), a)) {
        case WeekFlow::Offer::NoContent:
            if (const auto prompt = std::dynamic_pointer_cast<NoContentPrompt>(sceneEntity("no_content_prompt")))
                prompt->show(j);
            returnToFolder(card);
            return;
        case WeekFlow::Offer::Busy:
            // The card went back without a word, which read as a fault of the
            // game; the notice says why.
            if (journalist)
                if (const auto prompt = std::dynamic_pointer_cast<NoContentPrompt>(sceneEntity("no_content_prompt")))
                    prompt->showHolding(j);
            returnToFolder(card);
            return;
        case WeekFlow::Offer::Taken: takeArticle(j, card, a); return;
        case WeekFlow::Offer::Refused: break;
    }

    // Unlike the notice above, which is itself the scene entity, the refusal prompt is a component
    // on its entity and has to be fetched from it.
    const auto holder = sceneEntity("refuse_prompt");
    const auto prompt = holder ? std::dynamic_pointer_cast<RefusePrompt>(holder->get("RefusePrompt")) : nullptr;
    if (!prompt) {
        // Without the prompt the editor could not answer: the card goes back.
        returnToFolder(card);
        return;
    }
    prompt->show(j);
    const std::weak_ptr<JournalistFolders> weak = std::static_pointer_cast<JournalistFolders>(shared_from_this());
    // The answer comes later, so the handler owns the card but holds this component weakly; if the
    // desk is gone by then, the card still goes back. Assigning the handler replaces the one from
    // the previous offer, which would otherwise act on the wrong card.
    prompt->onForce = [weak, j, card, a] {
        if (const auto me = weak.lock())
            me->takeArticle(j, card, a);
        else
            returnToFolder(card);
    };
    // Given in, the story is back in the stories folder: the staff's fan
    // and the journalist's sheet close over the mat as well.
    prompt->onGiveIn = [weak, card] {
        returnToFolder(card);
        if (const auto me = weak.lock(); me && me->isOpen) me->onLeaveArea(Dynamic::null());
    };
}

void JournalistFolders::takeArticle(int j, const std::shared_ptr<zoro::Sprite>& card, int a) {
    const auto journalist = JournalistManager::Get(j);
    // An ID beyond the list and the empty slot of an absent journalist both come out as null, and
    // the card is then sent back.
    const auto front =
        j >= 0 && static_cast<std::size_t>(j) < m_folders.size() ? m_folders[static_cast<std::size_t>(j)] : nullptr;
    // No folder to hold it, or a journalist who took another meanwhile.
    if (!journalist || !front || journalist->get_article()) {
        returnToFolder(card);
        return;
    }

    // The card becomes a child of the front, so the place set below counts from the front's corner
    // and the card slides along with the fan.
    hangFrom(*card, *front);
    card->set_active(true);
    card->set_visible(true);
    // Just above the front but below the name label: on a front at 25 the card lies at 25.01, its
    // children at 25.011 and the label at 25.1, so a card never covers the name.
    card->set_depth(front->get_depth() + 0.01);
    for (const auto& child : card->children) {
        child->set_active(true);
        if (const auto visual = std::dynamic_pointer_cast<zoro::Visual>(child)) {
            visual->set_visible(true);
            visual->set_depth(card->get_depth() + 0.001);
        }
    }
    card->set_pos(std::make_shared<prism::Vector>(ARTICLE_X, ARTICLE_Y));
    // The folder in front leaves two lines of the headline to be seen.
    ArticleDeskFolder::shortenLabel(*card, SHOWN_LABEL_LINES);
    bindArticle(card);
    // A drop aimed at the card passes through it to its own folder.
    setTakesDrops(card, false);

    // With one of four journalists absent the list starts with three slots, so giving to
    // journalist 3 first has to lengthen it to four. The new slots are null, which means that no
    // card is held.
    if (m_articles.size() <= static_cast<std::size_t>(j)) m_articles.resize(static_cast<std::size_t>(j) + 1);
    // The card and the journalist's article are set together. holderOf reads the first and the
    // check at the top of this method the second, so one without the other would leave a folder
    // that looks free but refuses, or the reverse.
    m_articles[static_cast<std::size_t>(j)] = card;
    journalist->giveArticle(a);
}

void JournalistFolders::setTakesDrops(const std::shared_ptr<zoro::Sprite>& card, bool takes) {
    if (const auto mouse = std::dynamic_pointer_cast<MouseEvents>(card->get("MouseEvents"))) mouse->takesDrops = takes;
}

void JournalistFolders::bindArticle(const std::shared_ptr<zoro::Sprite>& card) {
    // A card can be taken, dragged out and given again. Its listeners stay on it all that time, so
    // a second binding would run each handler twice. The list holds cards weakly, and an expired
    // entry matches no living card.
    for (const auto& bound : m_boundArticles)
        if (bound.lock() == card) return;
    m_boundArticles.push_back(card);
    listenOn(card, "mouse.on_enter", *this, &JournalistFolders::onEnterArticle);
    listenOn(card, "mouse.on_exit", *this, &JournalistFolders::onExitArticle);
    listenOn(card, "mouse.on_drag", *this, &JournalistFolders::onDragArticle);
}

int JournalistFolders::holderOf(const std::shared_ptr<zoro::Entity>& card) const {
    // The slot found is the journalist ID. -1 tells the handlers that the card lies in no staff
    // folder, which they must ask because the listeners outlast the card's stay there.
    if (!card) return -1;
    for (std::size_t i = 0; i < m_articles.size(); ++i)
        if (m_articles[i] && m_articles[i] == card) return static_cast<int>(i);
    return -1;
}

void JournalistFolders::onEnterArticle(const Dynamic& e) {
    if (!m_isActive) return;
    const auto package = DragDropPackage::of(e);
    if (!package || holderOf(package->to) < 0) return;
    // Up is a smaller y: from 1 the card rises to 1 - 2 = -1.
    tweenTo(package->to->get_pos(), "y", ARTICLE_Y - ARTICLE_RISE, TWEEN_TIME * 0.5 * GlobalVars::TWEEN_SCALE);
}

void JournalistFolders::onExitArticle(const Dynamic& e) {
    // Unlike on entering, m_isActive is not asked here, so a card that was up when a prompt put
    // the desk to sleep can still settle back.
    const auto package = DragDropPackage::of(e);
    if (!package || holderOf(package->to) < 0) return;
    tweenTo(package->to->get_pos(), "y", ARTICLE_Y, TWEEN_TIME * 0.5 * GlobalVars::TWEEN_SCALE, false);
}

void JournalistFolders::onDragArticle(const Dynamic& e) {
    // This event carries the card itself, not a DragDropPackage as the enter and exit events do.
    const auto card = std::dynamic_pointer_cast<zoro::Sprite>(e.as<zoro::Entity>());
    const int i = holderOf(card);
    // A card dragged from the article folder belongs to no journalist.
    if (i < 0) return;
    if (!card->children.empty()) {
        // The headline has to be the card's first child, as it is the only child hidden here.
        // takeArticle shows all the children again.
        const auto& label = card->children.front();
        if (const auto visual = std::dynamic_pointer_cast<zoro::Visual>(label)) visual->set_visible(false);
        label->set_active(false);
    }
    card->set_visible(false);
    card->set_active(false);
    // Drops passed through the card only while it lay in a folder; outside one it is a target
    // again.
    setTakesDrops(card, true);
    // The journalist must be freed along with the slot below, or takeArticle would find an article
    // still held and send back any card offered next, even this one.
    if (const auto journalist = JournalistManager::Get(i)) {
        journalist->set_articleIndex(-1);
        journalist->set_article(nullptr);
    }
    m_articles[static_cast<std::size_t>(i)] = nullptr;
    Sounds::Play(Sounds::TAKE_ARTICLE_FROM_EMPLOYEE_FOLDER);
}

void JournalistFolders::onDropLayoutPage(const EntityPtr&, const EntityPtr& to) {
    const auto index = takeCurrentPageArticle();
    // An empty page holds no article to hand over.
    if (!index) return;
    // From here the page's article is treated as if its card had been dropped, so it meets the
    // same judgement, prompts and sounds.
    if (const auto card = articleCard(*index)) onDropPaper(card, to);
}

// Both go back to their places: sent back as dragged, an open letter or an
// open book would open again over the desk it had just woken.
void JournalistFolders::onDropLetter(const EntityPtr& from, const EntityPtr&) { sendLetterBack(from); }
void JournalistFolders::onDropDeskObject(const std::string& kind, const EntityPtr& from, const EntityPtr&) {
    sendDeskObjectHome(kind, from);
}

}  // namespace game::components::desk

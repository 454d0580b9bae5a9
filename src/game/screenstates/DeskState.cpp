/*
 * Runs the editor's desk for one week. Entering ends the previous visit, scores the past week or
 * sets up a new game, builds the desk's objects, and then starts the intro or the week's opening
 * sequence. The objects are scene entities that later code finds again by name, so the names are
 * part of the contract between the methods. The action list, the tweens and the visit token carry
 * the running sequence, and stopVisit ends them together. Sending the paper to print creates the
 * distribution overlay, which from then on receives the mouse and resize events.
 */
#include "game/screenstates/DeskState.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "game/GlobalPool.h"
#include "game/JournalistManager.h"
#include "game/Jukebox.h"
#include "game/MouseEventHandler.h"
#include "game/NewGame.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/Sounds.h"
#include "game/WeekFlow.h"
#include "game/WeekManager.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/components/Handbook.h"
#include "game/components/MessagePrompt.h"
#include "game/components/MouseEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/SpriteCursor.h"
#include "game/components/desk/Article.h"
#include "game/components/desk/ArticleDeskFolder.h"
#include "game/components/desk/DeskMat.h"
#include "game/components/desk/DeskParts.h"
#include "game/components/desk/HandbookDesk.h"
#include "game/components/desk/JournalistFolders.h"
#include "game/components/desk/LetterDeskBundle.h"
#include "game/components/desk/LetterTray.h"
#include "game/components/desk/NoContentPrompt.h"
#include "game/components/desk/OpinionSmall.h"
#include "game/components/desk/RefusePrompt.h"
#include "game/components/desk/YesNoPrompt.h"
#include "game/components/distribution/DistributionOverlay.h"
#include "game/components/distribution/Sales.h"
#include "game/personality/Journalist.h"
#include "game/screenstates/ScreenSprites.h"
#include "game/utility/PolygonImporter.h"
#include "game/utility/Resolution.h"
#include "kiln/input/Keys.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "ui/SpriteButton.h"
#include "zoro/Audio.h"
#include "zoro/EngineEvents.h"
#include "zoro/Events.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro_support/resource/JSONResource.h"

namespace game::screenstates {

using base::Dynamic;
using zoro::importers::texturepacker::AtlasFramePtr;
using zoro::importers::texturepacker::TexturePackerData;
using AtlasPtr = std::shared_ptr<const TexturePackerData>;

namespace {

constexpr double SEND_HOVER_SECONDS = 0.2;  // not scaled with the other tweens
constexpr double SEND_HOVER_SHIFT = 20;     // design pixels
constexpr double READABLE_DEPTH = 20;
constexpr double SEND_TOP = 51;  // the send button's distance below the top, design pixels
// Hit shapes have depths of their own, apart from the sprites: an open article is drawn at 20, but
// its shape lies at 110, above the 101 of the handbook on the desk.
constexpr double READABLE_SHAPE_DEPTH = 110;

using game::utility::vec;
// The desk's objects hang from no common root, so each one carries the window's ratio as its own
// scale.
Dynamic scaled() {
    const prism::Vector r = ratio();
    return Dynamic(vec(r.x, r.y));
}
// Turns percentages of the window into pixels: in a window of 1280 by 720, at(50, 100) is (640,
// 720). Without a result it falls back to (0, 0).
prism::Vector at(double px, double py) {
    const auto p = utility::Resolution::PercentageToPos(px, py);
    return p ? *p : prism::Vector();
}
// Gives 0 without a screen, which onWindowSized later reads as a desk that has not been laid out.
double windowW() {
    const auto s = zoro::Zoro::screen();
    return s ? s->get_w() : 0;
}
double windowH() {
    const auto s = zoro::Zoro::screen();
    return s ? s->get_h() : 0;
}

AtlasFramePtr frame(const TexturePackerData& atlas, const std::string& name) {
    // Throws on a missing frame, so the builders below read sizes and origins without a check.
    auto f = atlas.frame(name);
    if (!f) throw std::runtime_error("DeskState: the desk atlas has no frame " + name);
    return f;
}

std::shared_ptr<prism::BitmapFont> font(const std::string& name) {
    auto f = ParcelManager::findFont(name);
    if (!f) throw std::runtime_error("DeskState: the font " + name + " is not loaded");
    return f;
}

// A hit shape no batcher draws, at `depth`, hung from the sprite's transform
// when one is given, so its points are in the sprite's frame pixels.
std::shared_ptr<prism::geometry::Geometry> hitShape(double depth, const std::shared_ptr<zoro::Sprite>& on = nullptr) {
    auto g = prism::geometry::Geometry::create(
        Dynamic::map({{"primitive_type", 2}, {"depth", depth}, {"no_batcher_add", true}}));
    if (on) g->transform->set_parent(on->get_transform());
    return g;
}
std::shared_ptr<prism::geometry::Geometry> polygonShape(const std::string& polygon, double depth,
                                                        const std::shared_ptr<zoro::Sprite>& on) {
    auto g = hitShape(depth, on);
    // The points are loaded at scale 1 because the sprite's transform already brings the ratio;
    // scaling here as well would apply it twice.
    utility::PolygonImporter::loadToGeometry(*g, "assets/polygons/" + polygon + ".txt", prism::Vector(1, 1));
    return g;
}

std::shared_ptr<zoro::Sprite> deskSprite(const TexturePackerBundle& pack, const std::string& name,
                                         const std::string& frameName, const prism::Vector& pos, double depth,
                                         std::shared_ptr<prism::Vector> origin = nullptr) {
    Dynamic options =
        Dynamic::map({{"name", name}, {"pos", Dynamic(vec(pos.x, pos.y))}, {"scale", scaled()}, {"depth", depth}});
    if (origin) options.set("origin", Dynamic(std::move(origin)));
    return frameSprite(pack, frameName, options);
}

// Takes a plain function pointer, so a test must be a lambda without captures. Empty slots are not
// counted.
int journalistsWhere(bool (*test)(const personality::Journalist&)) {
    int n = 0;
    for (int j = 0; j < JournalistManager::JOURNALIST_COUNT; ++j)
        if (const auto journalist = JournalistManager::Get(j); journalist && test(*journalist)) ++n;
    return n;
}

}  // namespace

const base::Reflection& DeskState::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("DeskState", &ScreenState::static_reflection());
        r.field("m_tweenScale", &DeskState::m_tweenScale).field("m_sendPressed", &DeskState::m_sendPressed);
        return r;
    }();
    return r;
}

DeskState::DeskState(const Dynamic& options)
    : ScreenState(Dynamic::map({{"name", "DeskState"}})), m_machine(options.get("machine").as<zoro::States>()) {}

DeskState::~DeskState() = default;

void DeskState::init() {
    GlobalPool::Instance();
    m_weekStartActionList = std::make_shared<action::ActionList>();
    components::desk::fireOnEveryEntity("inactivate");
}

// ---- entering ----

void DeskState::onenter(const Dynamic& data) {
    // Has to come before the new token is made, because stopVisit clears m_visit.
    stopVisit();
    // The value means nothing; what counts is the lifetime. A step that holds the token of an
    // earlier visit weakly cannot lock this one, since it is another object.
    m_visit = std::make_shared<const int>(0);
    if (!m_weekStartActionList) m_weekStartActionList = std::make_shared<action::ActionList>();
    // The input and resize handlers test this pointer, and one left over from the last visit would
    // draw their events away from the new desk.
    m_distributionOverlay.reset();
    m_lastWeekSales.reset();
    m_logo.reset();

    const Dynamic flag = data.get("new_game");
    // A missing flag, or one that is not a bool, counts as going on with the running game. The
    // coffee break sends false.
    const bool newGameEntry = flag.is_bool() && flag.as_bool();
    if (newGameEntry)
        NewGame::SetUp();
    else
        calculateScore(data.get("data"));
    m_previousStateOptions = PreviousStateOptions{newGameEntry};
    m_options = PlayOptions{};

    // Both branches below work on the finished scene: onNewWeek looks up the gauge in it and
    // rewrites the week text.
    onCompleteLoad();

    if (newGameEntry) {
        // The week text was already written while the scene was built, so it is onNewWeek, called
        // from newGame, that shows the number after this reset.
        WeekManager::instance()->resetWeeks();
        Jukebox::StopPlaylist();
        // The playlist stays registered between games, so a second new game in the same run must
        // not add it again.
        if (!Jukebox::Exists(PLAYLIST)) Jukebox::AddPlaylist(PLAYLIST, {"night_desk", "kestlund_3", "last_edition"});
        Jukebox::PlayPlaylist(PLAYLIST);
        newGame();
    } else {
        notNewGame(data);
    }
    // Saved last, so the file holds the new score and whatever the start of the week has changed.
    Profile::SaveToFile();
}

void DeskState::onleave(const Dynamic& /*data*/) { stopVisit(); }

void DeskState::stopVisit() {
    // Steps of the visit hold it weakly: from here on they do nothing.
    m_visit.reset();
    // The list holds its tweens weakly: one that has finished and been released no longer locks
    // and is passed over.
    for (const auto& weak : m_tweens)
        if (const auto running = weak.lock()) zoro::tween::Animate::stop(running, {}, false, false);
    m_tweens.clear();
    // The sales sheet runs its own tweens (its pointers bob for as long as it
    // stands): they end with the visit too.
    if (m_lastWeekSales) m_lastWeekSales->stopTweens();
    if (m_weekStartActionList)
        while (m_weekStartActionList->get_size() > 0) m_weekStartActionList->popAction();
}

// A finished tween may still have an entry in the list, so expired entries do not count as
// pending.
bool DeskState::hasPendingSteps() const {
    if (m_weekStartActionList && m_weekStartActionList->get_size() > 0) return true;
    for (const auto& weak : m_tweens)
        if (!weak.expired()) return true;
    return false;
}

void DeskState::calculateScore(const Dynamic& /*data*/) {
    const ProfileData& p = Profile::Instance()->profileData;
    // Copied before the next call, which changes the profile that p refers to; afterwards the old
    // scores could not be read from it.
    m_scoresBefore = ScoresBefore{p.rebelScore, p.loyalistScore};
    WeekFlow::applyWeeklyScore();
}

bool DeskState::checkWinConditions() { return WeekFlow::isGameOver(); }

// This and the two methods below each play one track of the playlist directly through the audio
// engine, past the Jukebox, and do nothing when there is no audio.
void DeskState::playInkAndCigarettes() {
    if (zoro::Zoro::audio) zoro::Zoro::audio->play("night_desk");
}
void DeskState::playCheapBourbon() {
    if (zoro::Zoro::audio) zoro::Zoro::audio->play("last_edition");
}
void DeskState::playKestlund_3() {
    if (zoro::Zoro::audio) zoro::Zoro::audio->play("kestlund_3");
}

void DeskState::newGame() {
    // The pack that onCompleteLoad used was local to it, so the atlas is read again for the logo.
    const auto pack = loadDeskPack();
    m_logo = deskSprite(*pack, "logo", "logo", at(50, 50), LOGO_DEPTH);
    // An alpha of 0 keeps the logo unseen until the intro takes it over.
    m_logo->set_color(std::make_shared<prism::Color>(1, 1, 1, 0));
    onNewWeek();
    animateIntro(m_logo);
}

void DeskState::notNewGame(const Dynamic& /*data*/) {
    // assignedJournalists goes by the article index, so last week's articles have to be taken back
    // before this week's count means anything.
    JournalistManager::ResetJournalistArticles();
    // Until this is set, onmousemove passes nothing on to the overlay.
    m_options.allowPlay = true;
    initWeekData();
    onNewWeek();
    tweenWeek();
}

void DeskState::onNewWeek() {
    // Puts the desk to sleep for the start of the week; the matching "activate" event wakes it.
    components::desk::fireOnEveryEntity("inactivate");
    const ProfileData& p = Profile::Instance()->profileData;
    if (const auto card = zoro::Zoro::scene ? zoro::Zoro::scene->get("opinion_small") : nullptr) {
        if (const auto gauge = std::dynamic_pointer_cast<components::desk::OpinionSmall>(card->get("OpinionSmall"))) {
            // Half the score as a fraction: 60 gives 0.3, and a score of 100 fills the bar to 0.5.
            gauge->setPopBarFill(p.rebelScore * 0.5 / 100);
            gauge->setOpBarFill(p.loyalistScore * 0.5 / 100);
        }
    }
    if (m_weekText) m_weekText->set_text("WEEK" + std::to_string(WeekManager::getWeek()));
}

void DeskState::tryTriggerNewWeek(const Dynamic& /*ignored*/) {
    // With no article handed out the call does nothing and says nothing; onSendToPrint is the path
    // that tells the player.
    if (assignedJournalists() > 0) triggerNewWeek();
}

void DeskState::triggerNewWeek() {
    // Comes before the change of screen, while the objects the router may still hold exist.
    MouseEventHandler::Reset();
    if (m_machine)
        m_machine->set("LoadingState", Dynamic::map({{"to_load", "DistributionState"},
                                                     {"bundle", Dynamic(ParcelManager::PRINT_BUNDLE)}}));
}

// ---- input ----

void DeskState::onmousemove(const zoro::EngineMouseEvent& event) {
    // Held here: the overlay may end the visit from inside its handler.
    const auto overlay = m_distributionOverlay;
    if (!m_options.allowPlay || !overlay) return;
    overlay->onmousemove(Dynamic(std::make_shared<zoro::EngineMouseEvent>(event)));
}

void DeskState::onmouseup(const zoro::EngineMouseEvent& event) {
    // A click after the game has ended does not lead to the menu: the desk
    // is already fading to the ending screen, and leaving for the menu would
    // cut that fade short and skip the ending the player has earned (the
    // ending leads to the menu). A click only steps the week's sequence on.
    if (event.button != zoro::EngineMouseEvent::LEFT_BUTTON) return;
    // A copy of the pointer, because the step it triggers may end the visit while the list is
    // still in use.
    const auto steps = m_weekStartActionList;
    if (steps && steps->get_size() > 0) steps->triggerNextAction();
    // Read after the step has run, so an overlay that the step created or dropped is seen as it
    // now stands.
    if (const auto overlay = m_distributionOverlay)
        overlay->onLeftMousePressed(Dynamic(std::make_shared<zoro::EngineMouseEvent>(event)));
}

void DeskState::onkeyup(const zoro::EngineKeyEvent& event) {
    if (event.keycode != kiln::system::input::Keycodes::f12 || !m_machine) return;
    m_machine->set("LoadingState",
                   Dynamic::map({{"to_load", "MenuState"}, {"bundle", Dynamic(ParcelManager::MENU_BUNDLE)}}));
}

// ---- the scene ----

std::shared_ptr<TexturePackerBundle> DeskState::loadDeskPack() const {
    // Puts a bundle together from the atlas and the page, which are loaded separately. Just the
    // texture, the JSON and the parsed frames are filled in, so nothing here may count on the
    // bundle's animations. The JSON is parsed anew on each call.
    const auto json = ParcelManager::findJson(ATLAS);
    if (!json) throw std::runtime_error(std::string("DeskState: the desk atlas ") + ATLAS + " is not loaded");
    const auto page = ParcelManager::findTexture(PAGE);
    if (!page) throw std::runtime_error(std::string("DeskState: the desk page ") + PAGE + " is not loaded");
    page->set_filter_min(ParcelManager::NEAREST);
    page->set_filter_mag(ParcelManager::NEAREST);
    auto pack = std::make_shared<TexturePackerBundle>();
    pack->texture = page;
    pack->json = json->json();
    pack->packData = zoro::importers::texturepacker::TexturePackerJSON::parse(pack->json);
    if (!pack->packData) throw std::runtime_error(std::string("DeskState: the desk atlas ") + ATLAS + " does not read");
    return pack;
}

void DeskState::onCompleteLoad() {
    WeekFlow::openDesk();
    const auto pack = loadDeskPack();
    buildDesk(*pack);
    initReadables(pack->texture, pack->packData);
    initReputationBar(pack->texture, pack->packData);
    buildTexts();
    m_fadeSprite = fadeSprite();
    // Records the window this scene was laid out for. onWindowSized works out each move from these
    // values, so they have to match the places the objects really have.
    m_laidOutW = windowW();
    m_laidOutH = windowH();
    m_laidOutRatio = ratio().x;
}

void DeskState::coverWindow(zoro::Sprite& desk, double W, double H) {
    // The wood reaches every edge of a window of any shape: the objects the
    // window's edges hold never stand on bare black.
    const auto size = desk.get_size();
    if (!size || size->x <= 0 || size->y <= 0) return;
    // One factor for both axes keeps the wood's proportions. It is not divided by the ratio, as
    // the desk has no scaled parent.
    const double k = coverScale(*size, W, H);
    desk.set_scale(vec(k, k));
}

double DeskState::relaidCoordinate(double v, double from, double to, double r0, double r1) {
    return components::relaidCoordinate(v, from, to, r0, r1);
}

void DeskState::onWindowSized(const Dynamic& event) {
    ScreenState::onWindowSized(event);
    const Dynamic size = event.get("event");
    // A missing size reads as 0, and every path below that uses the size turns 0 away.
    const double W = size.get_float("x", 0), H = size.get_float("y", 0);
    if (!m_machine || m_machine->current_state.get() != this) return;
    // Once sent to print the overlay has replaced the desk's scene and keeps
    // its own places.
    if (m_distributionOverlay) {
        if (W > 0 && H > 0) m_distributionOverlay->onWindowSized(W, H);
        return;
    }
    if (m_laidOutW <= 0 || W <= 0 || H <= 0 || !zoro::Zoro::scene) return;
    const prism::Vector from(m_laidOutW, m_laidOutH);
    const double r0 = m_laidOutRatio, r1 = ratio().x;
    // Skips events that change nothing, such as a repeated report of the same size.
    if (from.x == W && from.y == H && r0 == r1) return;
    const components::Relayout change{from.x, from.y, W, H, r0, r1};
    // Moves objects from where they are now, by the change alone. Running it twice for one resize
    // would shift them twice, which is why the new size is stored at the end.
    components::relayOutScene(change);
    // The rest position is no scene entity, so the relayout does not reach it. The hover handlers
    // share this very vector and follow the move.
    if (m_sendRest) change.move(*m_sendRest);
    // The button and the gauge hang a design distance below the top edge.
    if (const auto send = std::dynamic_pointer_cast<zoro::Sprite>(zoro::Zoro::scene->get("send_to_print"))) {
        // With a ratio of 2 the button hangs 102 pixels below the top. The rest and the button
        // itself are both set, so that a hover, which moves x alone, keeps the height.
        if (m_sendRest) m_sendRest->y = at(100, 0).y + SEND_TOP * r1;
        send->get_pos()->y = at(100, 0).y + SEND_TOP * r1;
    }
    if (const auto gauge = zoro::Zoro::scene->get("opinion_small")) gauge->get_pos()->y = at(100, 2).y;
    if (const auto desk = std::dynamic_pointer_cast<zoro::Sprite>(zoro::Zoro::scene->get("desk")))
        coverWindow(*desk, W, H);
    if (m_deskShape) {
        // The outline is in window pixels and is built anew; without the clearing the old window's
        // corners could stay in the shape.
        m_deskShape->vertices.clear();
        utility::PolygonImporter::polygonsToGeometry(
            *m_deskShape, {prism::Vector(0, 0), prism::Vector(W, 0), prism::Vector(W, H), prism::Vector(0, H)},
            prism::Vector(1, 1));
    }
    // The cover, centred on the window's corner, stays twice the window.
    if (m_fadeSprite) {
        // The relayout may have scaled the cover along with the rest. At scale 1 the size set next
        // counts in plain window pixels.
        m_fadeSprite->set_scale(vec(1, 1));
        m_fadeSprite->set_size(vec(W * (r1 == 1 ? 2 : r1), H * (r1 == 1 ? 2 : r1)));
    }
    m_laidOutW = W;
    m_laidOutH = H;
    m_laidOutRatio = r1;
}

// Positions are window pixels from at(), origins are frame pixels. An object whose origin is its
// top centre, placed at at(25, 0), therefore hangs from the top edge in a window of any shape.
// Other methods look several of these entities up by name, so renaming one here means changing
// them too.
void DeskState::buildDesk(const TexturePackerBundle& pack) {
    using namespace components;
    using namespace components::desk;
    const TexturePackerData& atlas = *pack.packData;
    const prism::Vector r = ratio();
    const double W = windowW(), H = windowH();

    // 1. The desk itself: the whole window is its shape.
    const auto desk = deskSprite(pack, "desk", "desk", at(50, 50), -10);
    coverWindow(*desk, W, H);
    // Hung from no sprite, because its points are window pixels and not frame pixels. That is why
    // onWindowSized has to rebuild it.
    const auto deskShape = hitShape(0);
    m_deskShape = deskShape;
    utility::PolygonImporter::polygonsToGeometry(
        *deskShape, {prism::Vector(0, 0), prism::Vector(W, 0), prism::Vector(W, H), prism::Vector(0, H)},
        prism::Vector(1, 1));
    desk->add(std::make_shared<MouseEvents>(deskShape));
    desk->add(std::make_shared<ObjectIdentifier>("desk"));
    desk->add(std::make_shared<ReturnToOriginDrop>());

    // 2. The letters.
    m_letterDeskBundle = zoro::Entity::create<LetterDeskBundle>();

    // 3-5. The prompts, hidden until needed.
    const auto refuse = deskSprite(pack, "refuse_prompt", "refuse_prompt", at(50, 50), 30);
    std::static_pointer_cast<RefusePrompt>(refuse->add(std::make_shared<RefusePrompt>()))->hide();
    zoro::Entity::create<NoContentPrompt>()->hide();
    zoro::Entity::create<NotEveryEmployeePrompt>()->hide();

    // 6. The week's articles, in the bottom-left corner.
    const auto folderHost = zoro::Entity::create<zoro::Sprite>(Dynamic::map(
        {{"name", "article_folder"}, {"pos", Dynamic(vec(0, at(0, 100).y))}, {"scale", scaled()}, {"depth", 9}}));
    m_articleFolder =
        std::static_pointer_cast<ArticleDeskFolder>(folderHost->add(std::make_shared<ArticleDeskFolder>()));

    // 7-11. The furniture.
    const auto ashFrame = frame(atlas, "ashtray");
    deskSprite(pack, "ash_tray", "ashtray", at(0, 0), 0, vec(ashFrame->origin.x, ashFrame->origin.y));

    const auto matFrame = frame(atlas, "desk_mat");
    const double matW = matFrame->size.x;
    const auto mat = deskSprite(pack, "deskmat", "desk_mat", at(50, 100), -1, vec(matW / 2, matFrame->size.y));
    // At 0.1 the shape lies just above the desk's at 0 and below the tray's at 0.2. It is narrower
    // than the art: for a mat 300 wide it runs from 60 to 260 along the top and from 50 to 260 at
    // its lower edge.
    const auto matShape = hitShape(0.1, mat);
    utility::PolygonImporter::polygonsToGeometry(
        *matShape,
        {prism::Vector(60, 0), prism::Vector(matW - 40, 0), prism::Vector(matW - 40, 130), prism::Vector(50, 130)},
        prism::Vector(1, 1));
    mat->add(std::make_shared<MouseEvents>(matShape));
    mat->add(std::make_shared<DeskMat>());

    deskSprite(pack, "lamp", "lamp", at(0, 0), 2, vec(0, 0));

    const auto trayFrame = frame(atlas, "letter_tray_empty");
    const auto tray = deskSprite(pack, "letter_tray", "letter_tray_empty", at(25, 0), 1, vec(trayFrame->size.x / 2, 0));
    tray->add(std::make_shared<MouseEvents>(polygonShape("mailbox", 0.2, tray)));
    tray->add(std::make_shared<LetterTray>());

    const auto bookFrame = frame(atlas, "handbook/handbook");
    const auto book = deskSprite(pack, "handbook", "handbook/handbook", at(66, 0), 3, vec(bookFrame->size.x / 2, 0));
    book->add(std::make_shared<MouseEvents>(polygonShape("handbook", 101, book)));
    book->add(std::make_shared<ObjectIdentifier>("handbook"));
    book->add(std::make_shared<ReturnToOriginDrop>());
    book->add(std::make_shared<HandbookDesk>());

    // 12. The notice that the paper holds no article.
    const auto notice = deskSprite(pack, "no_articles_in_paper", "no_articles_in_paper", at(50, 50), 80);
    notice->add(std::make_shared<MessagePrompt>());
    notice->set_visible(false);
    // The notice that the paper cannot go to print: nobody holds a story.
    const auto noStory = deskSprite(pack, "no_story_prompt", "no_story_handed_out", at(50, 50), 80);
    noStory->add(std::make_shared<MessagePrompt>());
    noStory->set_visible(false);

    // 13. The employee book.
    const auto employees = zoro::Entity::create(Dynamic::map({{"name", "employee_folders"}, {"scale", scaled()}}));
    employees->add(std::make_shared<JournalistFolders>());

    // 14. The drag cursor, hidden until something is dragged.
    const auto cursorFrame = frame(atlas, "article_cursor");
    const auto screen = zoro::Zoro::screen();
    // Without a screen or a cursor the sprite starts at (0, 0), hidden all the same.
    const auto mouse = screen && screen->cursor ? screen->cursor->get_pos() : nullptr;
    const auto cursor = deskSprite(pack, "cursor", "article_cursor", mouse ? *mouse : prism::Vector(), 500,
                                   vec(cursorFrame->origin.x, cursorFrame->origin.y));
    cursor->add(std::make_shared<SpriteCursor>(AtlasPtr(pack.packData)));
    // Fired after the component is added, since an earlier event would find no SpriteCursor to
    // hear it.
    cursor->events->fire("cursor.hide");

    // 15. The send-to-print button, parked just beyond the right edge.
    const auto sendFrame = frame(atlas, "send_to_print");
    // The origin is the frame's top-right corner, so at rest the button's last 30 design pixels
    // lie outside the window. At a width of 1280 and a ratio of 2, the rest is x = 1340.
    const prism::Vector rest(at(100, 0).x + 30 * r.x, at(100, 0).y + SEND_TOP * r.y);
    const auto send = zoro::Entity::create<ui::SpriteButton>(
        frameOptions(pack, "send_to_print",
                     Dynamic::map({{"name", "send_to_print"},
                                   {"pos", Dynamic(vec(rest.x, rest.y))},
                                   {"origin", Dynamic(vec(sendFrame->size.x, 0))},
                                   {"scale", scaled()},
                                   {"depth", 9}})));
    // Parks the button further out than its rest, with its left edge on the window's right edge: a
    // frame 100 wide at a ratio of 2 goes to 1280 + 200 = 1480.
    send->get_pos()->set_x(at(100, 0).x + sendFrame->size.x * r.x);
    bindSendToPrint(send, rest);
}

void DeskState::bindSendToPrint(const std::shared_ptr<ui::SpriteButton>& button, const prism::Vector& restPos) {
    // The rest position is a vector of its own: moving the button leaves it be.
    const auto rest = std::make_shared<prism::Vector>(restPos);
    m_sendRest = rest;
    // In window pixels: at a ratio of 2 the button slides 40 to the left, from 1340 to 1300, which
    // leaves 20 of its pixels outside.
    const double shift = SEND_HOVER_SHIFT * ratio().x;
    button->set_onEnter([this, rest, shift](ui::SpriteButton& b) {
        tween(Dynamic(b.get_pos()), SEND_HOVER_SECONDS, Dynamic::map({{"x", rest->x - shift}}));
        Sounds::Play(Sounds::HOVER_SEND_TO_PRINT);
    });
    button->set_onExit([this, rest](ui::SpriteButton& b) {
        tween(Dynamic(b.get_pos()), SEND_HOVER_SECONDS, Dynamic::map({{"x", rest->x}}));
    });
    // sendToPrint sets this for good, so each newly built button has to start with it cleared.
    m_sendPressed = false;
    button->set_onUp([this](ui::SpriteButton&) { onSendToPrint(); });
    // An object opened on the mat puts the rest of the desk to sleep, but the
    // button stays awake through it: a press puts the object away and goes on
    // (onSendToPrint). Any other sleep, a prompt's, holds it too. These
    // listeners switch the button's input themselves, in place of its router
    // part's own switch, so the order of the listeners does not matter.
    const std::weak_ptr<ui::SpriteButton> weak = button;
    const auto input = [weak](bool awake) {
        const auto b = weak.lock();
        const auto mouse = b ? std::dynamic_pointer_cast<components::MouseEvents>(b->get("MouseEvents")) : nullptr;
        if (!mouse) return;
        mouse->inactivable = false;
        mouse->set_allowInput(awake);
    };
    // The mat is asked when the event arrives, so it must already report its open object by the
    // time the desk is put to sleep.
    button->events->listen("inactivate", [input](const Dynamic&) { input(openOnMat() != nullptr); });
    button->events->listen("activate", [input](const Dynamic&) { input(true); });
}

std::shared_ptr<zoro::Entity> DeskState::openOnMat() {
    const auto mat = components::sceneEntity("deskmat");
    const auto component = mat ? std::dynamic_pointer_cast<components::desk::DeskMat>(mat->get("DeskMat")) : nullptr;
    // Null at any step, whether the mat, its component or the object is missing, means that
    // nothing lies open.
    return component ? component->openObject() : nullptr;
}

int DeskState::availableJournalists() {
    // Those who have resigned or are away this week cannot take a story, so the editor is not
    // asked about them.
    return journalistsWhere(
        [](const personality::Journalist& j) { return !j.get_resigned() && j.get_weekAbsence() == 0; });
}

int DeskState::assignedJournalists() {
    // An article index of -1 stands for no story.
    return journalistsWhere([](const personality::Journalist& j) { return j.get_articleIndex() != -1; });
}

void DeskState::onSendToPrint() {
    // Whatever lies open on the mat goes home first, as if the player had
    // dragged it back onto the bare desk, and wakes the desk; then the press
    // goes on as on a desk with nothing open.
    if (const auto open = openOnMat()) MouseEventHandler::DropFromTo(open, components::sceneEntity("desk"));
    // Counted after the drop, so that anything the drop changes is already in both numbers.
    const int available = availableJournalists();
    const int assigned = assignedJournalists();
    // With 4 available and 3 assigned the editor is asked first; with 4 and 4 the paper goes
    // straight to print.
    if (assigned < available) {
        const auto scene = zoro::Zoro::scene;
        const auto prompt = std::dynamic_pointer_cast<components::desk::NotEveryEmployeePrompt>(
            scene ? scene->get("not_every_employee_prompt") : nullptr);
        if (!prompt) throw std::runtime_error("DeskState: the desk has no not_every_employee_prompt");
        // Both answers are set on each press, before the prompt is shown, so it cannot act on
        // those of an earlier one.
        prompt->onNo = [] { Sounds::Play(Sounds::PRESS_SEND_TO_PRINT); };
        // A paper without a single article could never be finished: with
        // nobody holding one, yes says so instead of going on.
        prompt->onYes = [this] {
            // Counted again, because the answer comes later than the press and the number taken
            // then may be out of date.
            if (assignedJournalists() > 0)
                sendToPrint();
            else
                components::fireOn(components::sceneEntity("no_story_prompt"), "show");
        };
        prompt->show();
        return;
    }
    // Reached when everyone available has a story. That includes the case of nobody being
    // available, where 0 is not less than 0 and the notice is shown.
    if (assigned > 0)
        sendToPrint();
    else
        components::fireOn(components::sceneEntity("no_story_prompt"), "show");
}

void DeskState::sendToPrint() {
    // Lets one call through per visit; a second would build another overlay on top of the first.
    if (m_sendPressed) return;
    m_sendPressed = true;
    // Has to come before the overlay, which takes the place of the desk's scene: the articles must
    // be off the folder by then.
    if (m_articleFolder) m_articleFolder->detachArticles();
    m_distributionOverlay = std::make_shared<components::distribution::DistributionOverlay>(OVERLAY_DEPTH, m_machine);
    Sounds::Play(Sounds::PRESS_SEND_TO_PRINT);
}

void DeskState::initReadables(const std::shared_ptr<prism::Texture>& texture, const AtlasPtr& atlas) {
    using namespace components;
    struct Readable {
        const char* name;
        const char* kind;
        const char* polygon;
    };
    const prism::Vector r = ratio();
    const prism::Vector bottom = at(50, 100);
    // Both views are built once, along with the desk, and wait hidden; picking something up does
    // not create them.
    for (const Readable& v : {Readable{"article", "paper", "article_picked_up"},
                              Readable{"handbook_picked_up", "handbook", "handbook_picked_up"}}) {
        // The std::string makes this compare the text; two plain char pointers would compare
        // addresses.
        const std::string frameName = v.name == std::string("article") ? "article_picked_up" : "handbook_picked_up";
        const AtlasFramePtr f = frame(*atlas, frameName);
        // The origin is the centre and the position lies half the scaled height below the window,
        // so the view's top edge meets the bottom of the window. With a frame 200 high, a ratio of
        // 2 and a window 720 high, the centre is at 920 and the top at 720.
        const auto view = zoro::Entity::create<zoro::Sprite>(Dynamic::map({
            {"name", v.name},
            {"texture", Dynamic(texture)},
            {"uv", Dynamic(std::make_shared<prism::Rectangle>(f->uv))},
            {"size", Dynamic(vec(f->size.x, f->size.y))},
            {"pos", Dynamic(vec(bottom.x, bottom.y + f->size.y / 2 * r.y))},
            {"origin", Dynamic(vec(f->size.x / 2, f->size.y / 2))},
            {"scale", scaled()},
            {"depth", READABLE_DEPTH},
            {"color", Dynamic(std::make_shared<prism::Color>(1, 1, 1, 1))},
            {"visible", true},
        }));
        view->add(std::make_shared<MouseEvents>(polygonShape(v.polygon, READABLE_SHAPE_DEPTH, view)));
        view->add(std::make_shared<ObjectIdentifier>(v.kind));
        if (v.name == std::string("article"))
            view->add(std::make_shared<desk::Article>(desk::Article::Atlas{atlas, texture}));
        else
            view->add(std::make_shared<Handbook>(atlas));
        view->add(std::make_shared<ReturnToOriginDrop>());
        // Switched off as well as hidden, and only once the components are on.
        view->set_active(false);
        view->set_visible(false);
    }
}

void DeskState::initReputationBar(const std::shared_ptr<prism::Texture>& texture, const AtlasPtr& atlas) {
    const AtlasFramePtr f = frame(*atlas, "opinion_corner");
    const prism::Vector r = ratio();
    const auto card = zoro::Entity::create<zoro::Sprite>(Dynamic::map({
        {"name", "opinion_small"},
        {"texture", Dynamic(texture)},
        {"uv", Dynamic(std::make_shared<prism::Rectangle>(f->uv))},
        {"size", Dynamic(vec(f->size.x, f->size.y))},
        {"origin", Dynamic(vec(f->size.x, 0))},
        {"scale", scaled()},
        {"depth", 8},
    }));
    // onNewWeek fetches this component from the card by the name "OpinionSmall" to set both bars.
    card->add(std::make_shared<components::desk::OpinionSmall>());
    const prism::Vector parked = at(100, 2);
    // The origin is the top-right corner, so moving right by the full scaled width puts the card
    // just outside the window: 80 wide at a ratio of 2 gives 1280 + 160.
    card->get_pos()->set_xy(parked.x + f->size.x * r.x, parked.y);
}

void DeskState::buildTexts() {
    const prism::Vector r = ratio();
    const double W = windowW(), H = windowH();
    // The three texts differ in font, height, vertical alignment and size; all are centred on the
    // window's width and start both invisible and with an alpha of 0.
    const auto text = [&](const char* name, const std::shared_ptr<prism::BitmapFont>& face, const std::string& shown,
                          double y, int alignVertical, int pointSize, bool setImmediate) {
        Dynamic options = Dynamic::map({
            {"name", name},
            {"font", Dynamic(face)},
            {"text", shown},
            {"pos", Dynamic(vec(W / 2, y))},
            {"align", 2},
            {"align_vertical", alignVertical},
            {"point_size", pointSize},
            {"color", Dynamic(std::make_shared<prism::Color>(203.0 / 255, 200.0 / 255, 188.0 / 255, 0))},
            // Clear until the week's sequence fades them in.
            {"visible", false},
            {"scale", scaled()},
            {"depth", TEXT_DEPTH},
        });
        // The flag decides whether the option is given at all, and the value given is false. The
        // bill text leaves the option out.
        if (setImmediate) options.set("immediate", false);
        return zoro::Entity::create<zoro::Text>(options);
    };
    m_weekFont = font(WEEK_FONT);
    m_weekText = text("week_text", m_weekFont, "WEEK" + std::to_string(WeekManager::getWeek()), H / 2, 2, 64, true);
    m_weekSubFont = font(WEEKS_LEFT_FONT);
    // The offsets from the middle are design pixels: at a ratio of 2 this line sits 50 pixels
    // below it. onNewWeek rewrites the week number but not this text.
    m_weekSubText =
        text("weeks_left_text", m_weekSubFont, "- " + std::to_string(WeekManager::getWeeksLeft()) + " WEEKS LEFT -",
             H / 2 + 25 * r.y, 2, 16, true);
    m_weekSubSubFont = font(BILL_FONT);
    m_weekSubSubText = text("bill_text", m_weekSubSubFont, BILL_TEXT, H / 2 + 32 * r.y, 3, BILL_POINT_SIZE, false);
}

}  // namespace game::screenstates

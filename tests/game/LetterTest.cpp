// A reader's letter on the desk (its looks by sender, its text, its slides)
// and the letter bundle that spreads the small views under the mouse.

#include <gtest/gtest.h>

#include "DeskObjects.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/desk/Letter.h"
#include "game/components/desk/LetterDeskBundle.h"
#include "game/personality/Journalist.h"
#include "zoro/Text.h"

namespace {

using deskobjects::Dynamic;
using deskobjects::Log;
using deskobjects::shownFrame;
using game::components::ObjectIdentifier;
using game::components::desk::Letter;
using game::components::desk::LetterDeskBundle;

// A missing component, or one of another type, gives "none", so a wrong view fails the comparison
// instead of crashing on a null pointer.
std::string kindOf(const std::shared_ptr<zoro::Entity>& e) {
    const auto id = std::dynamic_pointer_cast<ObjectIdentifier>(e->get("ObjectIdentifier"));
    return id ? id->get_ID() : "none";
}

struct DeskLetters : deskobjects::DeskObjectsTest {
    // Numbers the letters made by hand, so that views in the same scene get different names.
    int next = 0;
    // A letter's large view as the bundle builds it, with its component.
    std::pair<std::shared_ptr<zoro::Sprite>, std::shared_ptr<Letter>> make(const std::string& sender,
                                                                           const std::string& text = "Dear editor",
                                                                           int absence = 0) {
        // The position given to the view is where the letter will lie when open, but the view
        // comes back already parked below the window. The 2.1 ends up as the depth of the small
        // view.
        auto data = std::make_shared<LetterData>();
        data->id = std::to_string(next++);
        data->sender = sender;
        data->text = text;
        data->week_absence = absence;
        auto view = zoro::Entity::create<zoro::Sprite>(
            Dynamic::map({{"name", "letter" + data->id},
                          {"scene", Dynamic(scene)},
                          {"scale", Dynamic(std::make_shared<prism::Vector>(2, 2))},
                          {"pos", Dynamic(std::make_shared<prism::Vector>(480, 540))}}));
        auto letter = std::make_shared<Letter>(data, 2.1);
        view->add(letter);
        return {view, letter};
    }
};

// Each letter is made with an absence of 3, which reaches a journalist only when the sender is
// that journalist's code: Edda goes to 3 for "E" and stays at 0 for the others.
TEST_F(DeskLetters, TheSenderPicksTheLookTheKindAndTheAbsence) {
    struct Case {
        std::string sender, text;
        std::string large, small;
        bool envelope;
        std::string pocket, kind;
        double openY;
        int eddaAbsence;
    };
    // A sender that matches no kind, like "Q", gets the plain letter's look. For "PROP" the text
    // names the picture instead of being written out: "unity" shows letters/propaganda/unity.
    const Case cases[] = {
        {"E", "x", "letters/letter_open", "letter_unread", true, "letters/front", "letter", 540, 3},
        {"H", "x", "letters/letter_open", "letter_unread", true, "letters/front", "letter", 540, 0},
        // Only a whole sender is a journalist's code.
        {"L:E", "x", "letters/loyalist_letter_open", "letters/loyalist_letter", true, "letters/front_loyalist",
         "letter_loyalist", 540, 0},
        // A ":" in front separates nothing.
        {":R", "x", "letters/letter_open", "letter_unread", true, "letters/front", "letter", 540, 0},
        // The rebel kind is no journalist's, though one code reads the same.
        {"R", "x", "letters/rebel_letter_open", "letters/rebel_letter", false, "", "letter_rebel", 540, 0},
        {"RI", "x", "letters/industry_letter_open", "letters/industry_letter", false, "", "letter_industry", 540, 0},
        {"PROP", "unity", "letters/propaganda/unity", "letters/propaganda", false, "", "letter_propaganda", 270, 0},
        {"N", "x", "letters/note_open", "letters/note", false, "", "letter_note", 270, 0},
        {"Q", "x", "letters/letter_open", "letter_unread", true, "letters/front", "letter", 540, 0},
    };
    for (const auto& c : cases) {
        // Without this, the absence of 3 that the first case gives Edda would still be there in
        // the cases that expect 0.
        restore();
        // A value that differs from both 0 and the letter's 3, so any write to Ruud's absence by
        // the "R" letter would show.
        JournalistManager::Get(2)->set_weekAbsence(7);
        const auto [view, letter] = make(c.sender, c.text, 3);
        SCOPED_TRACE(c.sender);
        const auto& small = letter->get_smallLetter();
        // The small view is dereferenced from here on, so a null one has to end the test.
        ASSERT_TRUE(small);
        EXPECT_EQ(small->get_name(), view->get_name() + ":small");
        EXPECT_EQ(shownFrame(*view), c.large);
        EXPECT_EQ(shownFrame(*small), c.small);
        EXPECT_EQ(kindOf(view), c.kind);
        EXPECT_EQ(kindOf(small), c.kind);
        // Parked below the window the envelope is hidden with the letter; the
        // look decides whether it comes with the letter shown.
        EXPECT_FALSE(letter->get_letterFront()->get_visible() || letter->get_letterBack()->get_visible());
        view->events->fire("show", Dynamic::null());
        EXPECT_EQ(letter->get_letterFront()->get_visible(), c.envelope);
        EXPECT_EQ(letter->get_letterBack()->get_visible(), c.envelope);
        // The frames are compared only for looks that use the envelope; for the others it is
        // enough that it stays hidden.
        if (c.envelope) {
            EXPECT_EQ(shownFrame(*letter->get_letterFront()), c.pocket);
            EXPECT_EQ(shownFrame(*letter->get_letterBack()), "letters/back");
        }
        EXPECT_EQ(letter->get_openPosition().x, 480);
        EXPECT_EQ(letter->get_openPosition().y, c.openY);
        if (c.openY == 270) {
            // Opened in the middle, a sheet is held by its middle: the whole of it is inside.
            EXPECT_EQ(view->get_origin()->x, view->get_size()->x / 2);
            EXPECT_EQ(view->get_origin()->y, view->get_size()->y / 2);
        }
        // Both views hang from their top-left corner and top-centre respectively.
        EXPECT_EQ(small->get_origin()->x, 0);
        EXPECT_EQ(small->get_origin()->y, 0);
        EXPECT_EQ(JournalistManager::Get(0)->get_weekAbsence(), c.eddaAbsence);
        EXPECT_EQ(JournalistManager::Get(2)->get_weekAbsence(), 7);
    }
}

TEST_F(DeskLetters, TheLargeViewIsParkedBelowTheWindowWithItsEnvelope) {
    const auto [view, letter] = make("H");
    // The view is held by its bottom centre, and its 240 rows are drawn at scale 2, so they cover
    // 480. At y = 540 + 480 = 1020 its top edge is at 540, the window's lower edge, and nothing of
    // it is inside.
    EXPECT_EQ(view->get_pos()->y, 540 + 240 * 2);
    EXPECT_EQ(view->get_origin()->x, 100);
    EXPECT_EQ(view->get_origin()->y, 240);
    EXPECT_EQ(view->get_depth(), 11);
    // The pocket is in front, the back behind, both at the letter's bottom centre.
    EXPECT_EQ(letter->get_letterFront()->get_depth(), 12);
    // 10.8 has no exact binary form, so this depth is compared with a small tolerance, unlike the
    // whole numbers around it.
    EXPECT_DOUBLE_EQ(letter->get_letterBack()->get_depth(), 10.8);
    // The envelope is placed in the letter's own unscaled coordinates: (100, 240) is the letter's
    // origin, wherever the letter slides to.
    EXPECT_EQ(letter->get_letterFront()->get_pos()->x, 100);
    EXPECT_EQ(letter->get_letterFront()->get_pos()->y, 240);
    EXPECT_EQ(letter->get_smallLetter()->get_depth(), 2.1);
    EXPECT_EQ(letter->get_smallLetter()->get_scale()->x, 2);
}

TEST_F(DeskLetters, TheTextIsTypedOrHandwrittenByKind) {
    const auto typed = make("RI", "One two three").second;
    const auto rebel = make("R", "Up the districts").second;
    const auto note = make("N", "Remember").second;
    const auto poster = make("PROP", "unity").second;
    // The letters' texts are read only after the scene has been initialised.
    scene->init();
    // Stops the test before a null text is dereferenced. The poster is left out because it has
    // none.
    ASSERT_TRUE(typed->get_text() && rebel->get_text() && note->get_text());
    EXPECT_EQ(poster->get_text(), nullptr);
    EXPECT_EQ(typed->get_text()->get_point_size(), 8);
    EXPECT_EQ(typed->get_text()->get_font(), game::ParcelManager::findFont("pagenumber"));
    EXPECT_EQ(typed->get_text()->get_pos()->x, 20);
    // One above the letter's own depth of 11, so the words lie on the paper.
    EXPECT_EQ(typed->get_text()->get_depth(), 12);
    EXPECT_EQ(rebel->get_text()->get_point_size(), 16);
    EXPECT_EQ(rebel->get_text()->get_font(), game::ParcelManager::findFont("handwritten_2"));
    EXPECT_EQ(rebel->get_text()->get_line_spacing(), 4);
    EXPECT_EQ(rebel->get_text()->get_pos()->x, 26);
    EXPECT_EQ(rebel->get_text()->get_pos()->y, 20);
    EXPECT_EQ(note->get_text()->get_pos()->x, 16);
    EXPECT_EQ(note->get_text()->get_pos()->y, 19);
    EXPECT_EQ(rebel->get_text()->get_text(), "Up the districts");

    // Built parked: the text is hidden with its letter, and shown with it.
    const auto [view, letter] = make("H");
    scene->init();
    ASSERT_TRUE(letter->get_text());
    EXPECT_FALSE(letter->get_text()->get_visible());
    view->events->fire("show", Dynamic::null());
    EXPECT_TRUE(letter->get_text()->get_visible());
    // A drag starts the slide down. The text is checked after settle() because the parts are
    // hidden at the slide's end, not at its start.
    view->events->fire("mouse.on_drag", Dynamic(view));
    settle();
    EXPECT_FALSE(letter->get_text()->get_visible());
    EXPECT_FALSE(view->get_visible());
}

TEST_F(DeskLetters, ShowSlidesTheLetterUpAndDraggingOrHidingSlidesItBack) {
    // Names from a structured binding cannot be captured directly by a C++17 lambda, so the lambda
    // below takes them as copies under the same names. The copied pointers still lead to the same
    // objects.
    const auto [view, letter] = make("H");
    // Drawn exactly while it is not parked: the view with its envelope (the
    // text goes with them: see the test of the text).
    const auto drawn = [&, view = view, letter = letter] {
        // Neither all nor none means that one part was forgotten, and the expectation reports it.
        // The result then counts as not drawn.
        const bool all =
            view->get_visible() && letter->get_letterFront()->get_visible() && letter->get_letterBack()->get_visible();
        const bool none = !view->get_visible() && !letter->get_letterFront()->get_visible() &&
                          !letter->get_letterBack()->get_visible();
        EXPECT_TRUE(all || none) << "the parts are shown and hidden together";
        return all;
    };
    EXPECT_TRUE(letter->isParked());
    EXPECT_FALSE(drawn()) << "built parked";
    // A bystander that logs its "activate" events, to tell the two ways of putting a letter away
    // apart.
    auto other = sprite("other");
    record(other, {"activate"});
    view->events->fire("show", Dynamic::null());
    EXPECT_TRUE(drawn()) << "shown as the slide up starts";
    settle();
    EXPECT_EQ(view->get_pos()->x, 480);
    EXPECT_EQ(view->get_pos()->y, 540);
    EXPECT_TRUE(drawn());

    view->events->fire("mouse.on_drag", Dynamic(view));
    EXPECT_TRUE(drawn()) << "seen while it slides down";
    settle();
    // The parked place again: 540 + 240 * 2.
    EXPECT_EQ(view->get_pos()->y, 1020);
    EXPECT_FALSE(drawn()) << "hidden once parked";
    // Neither showing the letter nor dragging it off has activated the other object.
    EXPECT_EQ(take(), Log{});

    // The hide arrives before the slide up has moved on, and must win over it: the letter ends
    // parked.
    view->events->fire("show", Dynamic::null());
    view->events->fire("hide", Dynamic::null());
    settle();
    EXPECT_EQ(view->get_pos()->y, 1020);
    EXPECT_FALSE(drawn());
    // Unlike a drag, "hide" also activates the other objects on the desk, here once.
    EXPECT_EQ(take(), Log{"other activate null"});

    // Shown again before the slide down has ended: it stays shown.
    view->events->fire("show", Dynamic::null());
    // Lets the letter arrive first, so that the drag starts a real slide down from the open place.
    settle();
    view->events->fire("mouse.on_drag", Dynamic(view));
    // The slide down hides the letter when it ends. A new "show" has to cancel that ending too, or
    // the letter would vanish after it was opened again.
    view->events->fire("show", Dynamic::null());
    settle();
    EXPECT_EQ(view->get_pos()->y, 540);
    EXPECT_TRUE(drawn());
}

// ---- the bundle ----

struct LetterBundle : DeskLetters {
    std::shared_ptr<LetterDeskBundle> bundle;
    // The x where the shut bundle stacks its small views: 0.38 * 960 = 364.8, with the fraction
    // dropped.
    static constexpr double S = 364;  // 38 % of 960, whole

    // The rows carry no checks, so all n letters are due at once. The manager must be reset before
    // the bundle is created, because the bundle gets its letters from it. The ids b0, b1 and so on
    // lead to view names such as "letterb0:small".
    void build(int n) {
        std::string rows;
        for (int i = 0; i < n; ++i) rows += "letter;b" + std::to_string(i) + ";H;Hello;0;;;;;;\n";
        letters = rows;
        LetterManager::Reset();
        bundle = zoro::Entity::create<LetterDeskBundle>();
        scene->init();
    }
    // The bundle lists the large views; each one's Letter component leads to its small view. An
    // index out of range throws.
    std::shared_ptr<zoro::Sprite> small(std::size_t i) {
        return std::dynamic_pointer_cast<Letter>(bundle->letters().at(i)->get("Letter"))->get_smallLetter();
    }
    // The bundle decides whether to open or shut in its update, from where the mouse is. The step
    // of 0 lets it decide without moving any slide on; settle() does that.
    void at(double x, double y) {
        moveTo(x, y);
        bundle->update(0);
    }
    std::vector<double> xs() {
        std::vector<double> out;
        for (std::size_t i = 0; i < bundle->letters().size(); ++i) out.push_back(small(i)->get_pos()->x);
        return out;
    }
};

TEST_F(LetterBundle, NearTheStackTheLettersSpreadEdgeToEdge) {
    // With three letters the spread is 3 * 40 = 120 wide and starts 120 / 4 = 30 left of 364:
    // views at 334, 374 and 414, open area from 334 to 454. With two it is 80 wide and starts half
    // of that to the left, at 324.
    struct Case {
        int n;
        std::vector<double> xs;
        double areaLeft, areaRight;
    };
    // Each small view is drawn 40 wide.
    const Case cases[] = {
        {1, {S}, S, S + 40},
        {2, {S - 40, S}, S - 40, S + 40},
        // An odd count starts a quarter of the spread to the left.
        {3, {S - 30, S + 10, S + 50}, S - 30, S + 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        build(c.n);
        EXPECT_EQ(xs(), std::vector<double>(static_cast<std::size_t>(c.n), S));
        for (std::size_t i = 0; i < bundle->letters().size(); ++i) record(small(i), {"activate"});
        // Empties the log, so that what follows counts only the events caused by opening.
        take();
        sounds.clear();
        // Inside the stack: the shut views hang from (364, 0) and are 40 wide.
        at(S + 5, 10);
        EXPECT_TRUE(bundle->isOpen);
        EXPECT_EQ(sounds, Log{"sound hover_over_letters"});
        EXPECT_EQ(take(), Log{});  // a view takes the mouse only once it arrives
        settle();
        EXPECT_EQ(xs(), c.xs);
        EXPECT_EQ(small(0)->get_pos()->y, 80);
        // One "activate" for each view, none missed and none sent twice.
        EXPECT_EQ(take().size(), static_cast<std::size_t>(c.n));
        const auto& area = bundle->openArea();
        // The area is probed one unit inside and one unit outside each side, which pins both edges
        // without asking whether an edge itself belongs to it.
        EXPECT_TRUE(area->point_inside(prism::Vector(c.areaLeft + 1, 100)));
        EXPECT_TRUE(area->point_inside(prism::Vector(c.areaRight - 1, 100)));
        EXPECT_FALSE(area->point_inside(prism::Vector(c.areaLeft - 1, 100)));
        EXPECT_FALSE(area->point_inside(prism::Vector(c.areaRight + 1, 100)));

        // Leaving the open area stacks them again and makes them refuse the mouse.
        for (std::size_t i = 0; i < bundle->letters().size(); ++i) record(small(i), {"inactivate"});
        // Same x, but below the open area, so only the height makes the bundle shut.
        at(S + 5, 300);
        EXPECT_FALSE(bundle->isOpen);
        settle();
        EXPECT_EQ(xs(), std::vector<double>(static_cast<std::size_t>(c.n), S));
        EXPECT_EQ(small(0)->get_pos()->y, 0);
        EXPECT_EQ(take().size(), static_cast<std::size_t>(c.n));
        // The next case needs an empty desk: the mouse handler is shared, so it must not carry
        // over state from views about to be destroyed.
        game::MouseEventHandler::Reset();
        scene->destroy();
        scene = zoro::Scene::create("desk");
        // The fixture's scene and the global one must be the same, since build() creates the
        // bundle without naming a scene and then initialises the fixture's.
        zoro::Zoro::scene = scene;
    }
}

TEST_F(LetterBundle, ADragElsewhereOrASleepingDeskKeepsTheBundleShut) {
    auto other = sprite("other", 800, 400, 20, 20);
    // Lets the sprite be pressed and dragged, so the mouse reaches the stack with a drag already
    // under way.
    other->add(std::make_shared<game::components::MouseEvents>());
    build(2);
    hover(800, 400);
    press();
    at(S + 5, 10);
    EXPECT_FALSE(bundle->isOpen);
    release();
    // Clears what is left of the drag, so that in the second half only the inactive state can keep
    // the bundle shut.
    game::MouseEventHandler::Reset();

    bundle->events->fire("inactivate", Dynamic::null());
    at(S + 5, 10);
    EXPECT_FALSE(bundle->isOpen);
    bundle->events->fire("activate", Dynamic::null());
    // The mouse has not moved since the refusal; activating the bundle is the only difference.
    at(S + 5, 10);
    EXPECT_TRUE(bundle->isOpen);
}

TEST_F(LetterBundle, HoverDropsALetterAndADraggedLetterLeavesUntilShown) {
    build(2);
    at(S + 5, 10);
    settle();
    // Enter and exit events carry a package with the view in it, while drag and show are given the
    // view itself.
    const auto package = [&](std::size_t i) {
        return Dynamic(std::make_shared<game::DragDropPackage>(nullptr, small(i)));
    };
    small(1)->events->fire("mouse.on_enter", package(1));
    settle();
    // Hovering lowers the view by 20 from its open height of 80, and leaving lifts it back.
    EXPECT_EQ(small(1)->get_pos()->y, 100);
    small(1)->events->fire("mouse.on_exit", package(1));
    settle();
    EXPECT_EQ(small(1)->get_pos()->y, 80);

    small(1)->events->fire("mouse.on_drag", Dynamic(small(1)));
    // Checked before settle(): the dragged view disappears and jumps back to the stack at once,
    // without a slide, and the bundle shuts with it.
    EXPECT_FALSE(small(1)->get_visible());
    EXPECT_EQ(small(1)->get_pos()->x, S);
    EXPECT_FALSE(bundle->isOpen);
    settle();
    at(S + 5, 10);  // open again
    // The bundle is open again while this view is still hidden. Showing it must also give it back
    // its place in the spread, as the final positions check.
    small(1)->events->fire("show", Dynamic(small(1)));
    EXPECT_TRUE(small(1)->get_visible());
    settle();
    EXPECT_EQ(xs(), (std::vector<double>{S - 40, S}));

    // Leaving a view while shut sends it home and makes it refuse the mouse.
    at(S + 5, 300);
    // Recording starts after the bundle has shut, so the log holds only the "inactivate" caused by
    // the mouse leaving the view.
    record(small(0), {"inactivate"});
    // Any height other than the home height of 0 would do: it makes the way back visible.
    small(0)->get_pos()->y = 30;
    small(0)->events->fire("mouse.on_exit", package(0));
    settle();
    EXPECT_EQ(small(0)->get_pos()->y, 0);
    EXPECT_EQ(take(), Log{"letterb0:small inactivate null"});
}

}  // namespace

#pragma once
// Unreached: no screen builds it. It is the complete single envelope of the
// game's design; the live desk hands articles to journalists through the
// employee book, components/desk/JournalistFolders, whose refusal
// (JournalistFolders::onDropPaper) is decided by
// personality::Journalist::REFUSAL_THRESHOLD (25), not by this envelope's
// OPINION_THRESHOLD (15). A screen building an envelope sprite named for a
// journalist, with a MouseEvents target, would reach it.
//
// One journalist's envelope on the desk: a drop target that holds at most one
// article for the journalist its entity's name chooses. An article dropped on
// the empty envelope is weighed against the journalist's opinion: one that
// goes too far opens the refusal prompt (force it on the journalist or give
// in), any other is handed over and the envelope darkens. A full envelope
// sends further articles back to the article folder; the desk's other objects
// go back to their places. Dragged onto the article folder or the employee
// book, the envelope gives its article up ("onTake").
//
// Meant for a sprite with a `MouseEvents`; an envelope that carries a
// `TweenMap` plays its entries "onEnter" and "onExit" while hovered empty and
// "onGive" and "onTake" as it fills and empties, and darkens while full.

#include "game/components/DropTarget.h"
#include "game/personality/Journalist.h"

namespace game::components {

class TweenMap;

class JournalistFolder final : public DropTarget, public JournalistCardSource {
public:
    static constexpr int EDDA_ID = 0;
    static constexpr int OLRIC_ID = 1;
    static constexpr int RUUD_ID = 2;
    static constexpr int MAREN_ID = 3;
    // The unreached envelope's own limit, stricter than the live employee
    // book's (personality::Journalist::REFUSAL_THRESHOLD, which decides the
    // refusals of play): a difference of exactly this much is still given.
    static constexpr double OPINION_THRESHOLD = 15;
    // Seconds of the envelope's tint changes.
    static constexpr double TINT_TIME = 0.2;

    JournalistFolder();

    // Listens to the mouse's drag, drop, enter and exit and to "onTake".
    void init() override;

    bool get_hasArticle() const override { return m_hasArticle; }
    bool set_hasArticle(bool has) override { return m_hasArticle = has; }
    // From the entity's name, "envelopes/edda" to "envelopes/maren"; -1 for
    // any other.
    int getJournalistID() const override;

    // Hands the article over, has it refused, or sends it back when the
    // envelope is full.
    void onDropPaper(const EntityPtr& from, const EntityPtr& to) override;
    // The letter goes back into its bundle.
    void onDropLetter(const EntityPtr& from, const EntityPtr& to) override;
    // Empties the layout's current page and hands its article over.
    void onDropLayoutPage(const EntityPtr& from, const EntityPtr& to) override;
    // The desk object goes back to its place, whatever was dragged.
    void onDropDeskObject(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;

    // The end of the desk: "on_new_week" on the global bus once the article
    // folder is empty.
    void checkTransitionRequirements();

    void onEnter(const base::Dynamic& event);
    void onExit(const base::Dynamic& event);
    void onDrag(const base::Dynamic& event);
    // The feedback of handing the article over and of giving it up; the
    // argument is not used.
    void onGive(const base::Dynamic& data);
    void onTake(const base::Dynamic& data);

protected:
    bool handles(const std::string& kind) const override;
    void afterIdentifiedDrop() override { checkTransitionRequirements(); }
    bool takesJournalistFolders() const override { return false; }

private:
    // Hands article `index` to the journalist; true when the envelope took it.
    bool give(int index);
    // The entity's `TweenMap`, when it carries one.
    std::shared_ptr<TweenMap> tweenMap() const;
    // When the entity has a `TweenMap`: plays its entry and tints the sprite
    // towards the colour; false without one.
    bool playFeedback(const std::string& entry, double r, double g, double b);

    bool m_hasArticle = false;
};

}  // namespace game::components

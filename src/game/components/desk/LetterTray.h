#pragma once
// The tray in which article cards are put aside: a drop target that takes
// cards, and a drag source that gives back the card put in last, which then
// lands wherever the player releases it as if that card had been dragged. It
// shows only whether it holds anything ("letter_tray" or "letter_tray_empty").

#include <memory>
#include <string>
#include <vector>

#include "game/components/DropTarget.h"

namespace game::components::desk {

class LetterTray final : public DropTarget, public CardTray {
    BASE_REFLECTED(LetterTray)
public:
    LetterTray();

    // Also listens to "mouse.on_drag" on the entity.
    void init() override;

    void push(const EntityPtr& card);
    // Null when the tray is empty.
    EntityPtr pop() override;
    bool isEmpty() const override { return m_paperQueue.empty(); }
    const std::vector<EntityPtr>& cards() const { return m_paperQueue; }

    // A drag from a tray that holds a card shows the article cursor.
    void onDrag(const base::Dynamic& data);

    void onDropPaper(const EntityPtr& from, const EntityPtr& to) override;
    void onDropLayoutPage(const EntityPtr& from, const EntityPtr& to) override;
    void onDropLetter(const EntityPtr& from, const EntityPtr& to) override;
    void onDropDeskObject(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;

protected:
    // Every kind but "paper_page".
    bool handles(const std::string& kind) const override;
    void afterDrop(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;

private:
    void showFrame(const std::string& frame);

    std::vector<EntityPtr> m_paperQueue;  // the last is the top
};

}  // namespace game::components::desk

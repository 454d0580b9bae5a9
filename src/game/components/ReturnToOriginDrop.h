#pragma once
// The default drop target: whatever is dropped on its entity goes back to
// where it came from (a card into the article folder or onto the desk, a
// letter into its bundle, the handbook and the other books to their places).

#include "game/components/DropTarget.h"

namespace game {
class DragDropPackage;
}

namespace game::components {

class ReturnToOriginDrop : public DropTarget {
public:
    ReturnToOriginDrop();

    // Sends `package.from` back to where it came from, as a drop on this
    // target would, for every kind, the laid-out paper included: what the
    // router does with an object released over no target at all.
    static void SendHome(const std::shared_ptr<DragDropPackage>& package);

    void onDropLayoutPage(const EntityPtr& from, const EntityPtr& to) override;
    // Sends the small card of the current page's article back to the tray.
    // Throws "Could not find article_small_<index>" when that card is missing.
    void onDropPaperPage(const EntityPtr& from, const EntityPtr& to) override;
    void onDropPaper(const EntityPtr& from, const EntityPtr& to) override;
    void onDropLetter(const EntityPtr& from, const EntityPtr& to) override;
    // Brings back the desk object of that kind, whatever was dragged.
    void onDropDeskObject(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;

protected:
    // Every kind but "layout_paper".
    bool handles(const std::string& kind) const override;
};

}  // namespace game::components

#pragma once
// Unreached: no screen builds it, and no part of the game listens for the
// "on_new_week" it fires. It is the complete print folder of the game's design;
// the live desk sends the paper to print with its send-to-print button
// (DeskState::sendToPrint), which opens
// components/distribution/DistributionOverlay. A screen adding it to a sprite
// with a MouseEvents target would reach it.
//
// The folder that sends the paper to print: the laid-out paper dropped on it
// starts the next week ("on_new_week" on the global bus); the article cards,
// the pages of the layout and the desk's books dropped on it go back to
// their places. Its entity needs a `MouseEvents` to receive drops.

#include "game/components/DropTarget.h"

namespace game::components {

class PrintFolder : public DropTarget {
public:
    PrintFolder();

    // The card shows again where it lies; the open article stands for the
    // card it came from.
    void onDropPaper(const EntityPtr& from, const EntityPtr& to) override;
    // Empties the layout's current page and shows the card of its article.
    void onDropLayoutPage(const EntityPtr& from, const EntityPtr& to) override;
    // The desk object goes back to its place, whatever was dragged.
    void onDropDeskObject(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;
    // Sends the paper back to its place, then fires "on_new_week".
    void onDropLayoutPaper(const EntityPtr& from, const EntityPtr& to) override;

protected:
    bool handles(const std::string& kind) const override;
    bool takesJournalistFolders() const override { return false; }
};

}  // namespace game::components

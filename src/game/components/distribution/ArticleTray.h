#pragma once
// The drawer at the window's lower left edge that holds the week's articles
// while the paper is laid out: one small card per article a journalist wrote
// this week, each with the journalist's name tag. Closed, only a narrow strip
// shows; the cursor over the strip opens it and leaving the open drawer
// closes it. Cards are dragged from it onto the layout paper. The overlay
// moves the whole drawer out of the window for its distribution view and
// back in for the layout view. In the first week a note with a pointer hangs
// on it until it first opens.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "game/ParcelManager.h"
#include "prism/Vector.h"
#include "zoro/Sprite.h"

namespace prism {
class Texture;
class Transform;
}  // namespace prism
namespace zoro::importers::texturepacker {
class TexturePackerData;
}

namespace game::components {
struct Relayout;
}  // namespace game::components

namespace game::components::distribution {

class ArticleTray final : public zoro::Sprite {
public:
    using DragCallback = std::function<void(const base::Dynamic&)>;

    // Use `create`. Builds the closed tray, its hit areas and, in week 0, the
    // note; no cards yet.
    explicit ArticleTray(double depth);
    static std::shared_ptr<ArticleTray> create(double depth);

    void onDrag(const base::Dynamic& event);
    // One card per journalist holding an article this week, in the
    // journalists' order; `onDrag` hears each card's "mouse.on_drag".
    void createArticles(DragCallback onDrag);
    std::shared_ptr<zoro::Sprite> createLayoutPage(const zoro::importers::texturepacker::TexturePackerData& packData,
                                                   const std::shared_ptr<prism::Texture>& texture,
                                                   const std::shared_ptr<prism::Transform>& parent,
                                                   const std::string& name, const prism::Vector& pos, int articleIndex,
                                                   const TexturePackerBundle& bundle, const std::string& tag);
    void show();
    void hide();
    void open();
    void close();
    void tweenIn();
    void tweenOut();

    void init() override;
    // The cards' page components hold their cards: taken off here, so that
    // cards and tray go with the scene.
    void ondestroy() override;
    // Opens and closes the drawer by the cursor.
    void update(double dt) override;

    // A window of another size: the tray's places follow `change` and the
    // tray stands at once where it rests, in view (`shown`) or out of it.
    void onWindowSized(const Relayout& change, bool shown);
    bool isOpen() const { return m_isOpen; }
    bool isActive() const { return m_isActive; }
    const prism::Vector& closedPosition() const { return m_trayClosedPosition; }
    const prism::Vector& openPosition() const { return m_trayOpenPosition; }
    const prism::Vector& outPosition() const { return m_trayOutPosition; }
    const std::shared_ptr<zoro::Sprite>& trayArea() const { return m_trayArea; }
    const std::shared_ptr<zoro::Sprite>& trayOpenArea() const { return m_trayOpenArea; }
    const std::vector<std::shared_ptr<zoro::Sprite>>& layoutPages() const { return m_layoutPages; }
    const std::shared_ptr<zoro::Sprite>& tutorialArticles() const { return m_tutorialArticles; }
    const std::shared_ptr<zoro::Sprite>& tutorialPointer() const { return m_tutorialPointer; }

protected:
    void build() override;

private:
    void slideTo(double x, double seconds);
    void setAreas(bool on);

    prism::Vector m_trayClosedPosition;
    prism::Vector m_trayOpenPosition;
    prism::Vector m_trayOutPosition;
    std::shared_ptr<zoro::Sprite> m_trayArea;
    std::shared_ptr<zoro::Sprite> m_trayOpenArea;
    bool m_isOpen = false;
    std::vector<std::shared_ptr<zoro::Sprite>> m_layoutPages;
    double m_depth = 0;
    std::shared_ptr<zoro::Sprite> m_tutorialArticles;
    std::shared_ptr<zoro::Sprite> m_tutorialPointer;
    bool m_isActive = true;
};

// The name tag of a journalist: "tag_" and the lower-case name of one of the
// four, "tag_" alone for any other name.
std::string journalistTag(const std::string& name);

}  // namespace game::components::distribution

#pragma once
// The opened editor's handbook: shows one of three page images on its
// sprite, turns the page on a mouse-up over the top-right (next) or top-left
// (previous) corner of the page, slides in on "show" and out on "hide", and in
// the first week points out, a while after opening, that the page turns.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "game/components/DeskPieces.h"
#include "zoro/Component.h"
#include "zoro_support/Emitter.h"
#include "zoro_support/tween/Animate.h"

namespace prism::geometry {
class Geometry;
}
namespace zoro {
class Sprite;
}

namespace game::components {

class Handbook final : public zoro::Component {
public:
    static constexpr double SLIDE_SECONDS = 0.2;
    static constexpr double HINT_DELAY_SECONDS = 2;
    // Each way of the pointer's bob, before the tween scale.
    static constexpr double POINTER_SECONDS = 0.4;
    // The hint's right edge this far left of the page's right edge (clear of
    // the corner it points at) and its top this far above the page's top, in
    // page pixels: it ends above the right page's headline.
    static constexpr double HINT_INSET = 24;
    static constexpr double HINT_TOP = -12;

    // data: the desk atlas, which holds the page images.
    explicit Handbook(std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData> data);

    // Builds the pages, the two corner areas and the hint, and listens to
    // "show", "hide" and the engine's mouse-up on the entity.
    void init() override;
    void onremoved() override;
    void ondestroy() override;
    void onmouseup(const zoro::EngineMouseEvent& e) override;

    void show(const base::Dynamic& event);
    void hide(const base::Dynamic& event);

    int currentPage() const { return m_currentPage; }
    bool isShowing() const { return m_isShowing; }
    bool pressedNext() const { return m_pressedNext; }
    const std::shared_ptr<zoro::Sprite>& hint() const { return m_tutorialHandbook; }
    const std::shared_ptr<zoro::Sprite>& pointer() const { return m_tutorialHandbookPointer; }

private:
    std::shared_ptr<zoro::Sprite> sprite() const;
    void showPage();
    void setHintVisible(bool v);
    void openingDone();
    zoro::EventHandler mouseUpHandler();
    void unlistenMouse();

    std::shared_ptr<prism::geometry::Geometry> m_nextPageGeom;
    std::shared_ptr<prism::geometry::Geometry> m_previousPageGeom;
    int m_currentPage = 0;
    std::vector<FramePtr> m_pages;
    std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData> m_data;
    std::shared_ptr<zoro::Sprite> m_tutorialHandbook;
    std::shared_ptr<zoro::Sprite> m_tutorialHandbookPointer;
    bool m_pressedNext = false;
    bool m_isShowing = false;
    // The wait before the hint shows; a new opening replaces it.
    zoro::tween::Animate::Handle m_hintDelay;
    zoro::tween::Animate::Handle m_pointerBob;
    std::weak_ptr<zoro::Entity> m_mouseOn;
};

}  // namespace game::components

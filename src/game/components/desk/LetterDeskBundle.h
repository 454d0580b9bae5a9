#pragma once
// The week's readers' letters on the desk. Their small views hang as a stack
// from the top edge at 38 % of the window's width; when the mouse comes near
// the stack the bundle opens and spreads them side by side, the one under the
// mouse dropping a little further; when the mouse leaves it closes again. A
// small view that is dragged leaves the stack hidden until a drop target sends
// it back with "show".

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "zoro/Entity.h"

namespace zoro {
class Sprite;
}

namespace game::components::desk {

class LetterDeskBundle final : public zoro::Entity {
    BASE_REFLECTED(LetterDeskBundle)
public:
    static inline double LETTER_ORIGIN_X = 38;  // percent of the window's width
    static inline double SIZE_PER_ITEM = 90;

    LetterDeskBundle();

    // Joins the scene, then builds the letters (handed out by the letter
    // manager) and the two areas.
    void construct() override;
    // Opens and closes the bundle by the mouse position.
    void update(double dt) override;

    bool isOpen = false;
    const std::vector<std::shared_ptr<zoro::Sprite>>& letters() const { return m_letters; }
    const std::shared_ptr<zoro::Sprite>& openArea() const { return m_bundleOpenArea; }
    const std::shared_ptr<zoro::Sprite>& closedArea() const { return m_bundleClosedArea; }

    // The payloads are ignored unless said otherwise.
    void onEnterArea(const base::Dynamic& e);
    void onLeaveArea(const base::Dynamic& e);
    // `e` is the router's package; its `to` is the small view.
    void onHoverLetterEnter(const base::Dynamic& e);
    void onHoverLetterExit(const base::Dynamic& e);
    // `e` is the small view.
    void showSmall(const base::Dynamic& e);
    void hideSmall(const base::Dynamic& /*e*/) {}
    void onDrop(const base::Dynamic& /*e*/) {}
    // `e` is the small view.
    void onDragSmallLetter(const base::Dynamic& e);
    void onActivate(const base::Dynamic& e);
    void onInactivate(const base::Dynamic& e);

private:
    void listen(const std::shared_ptr<zoro::Entity>& on, const std::string& name,
                void (LetterDeskBundle::*method)(const base::Dynamic&));
    std::shared_ptr<zoro::Sprite> area(const std::string& name, double width, double height, double green,
                                       double depth) const;

    std::vector<std::shared_ptr<zoro::Sprite>> m_letters;
    std::shared_ptr<zoro::Sprite> m_bundleOpenArea;
    std::shared_ptr<zoro::Sprite> m_bundleClosedArea;
    bool m_built = false;
};

}  // namespace game::components::desk

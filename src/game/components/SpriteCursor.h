#pragma once
// The drag cursor: on the sprite entity named "cursor", a picture of what is
// being dragged follows the mouse. Each cursor event on the entity's bus
// ("cursor.paper", "cursor.letter", ...) shows the matching frame of the
// atlas, centred on the mouse; "cursor.hide" hides it. It starts hidden.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace zoro {
class Sprite;
}
namespace zoro::importers::texturepacker {
class TexturePackerData;
}

namespace game::components {

class SpriteCursor final : public zoro::Component {
public:
    using Atlas = zoro::importers::texturepacker::TexturePackerData;

    explicit SpriteCursor(std::shared_ptr<const Atlas> texturePack);

    // Listens to the cursor events, then fires "cursor.hide" on its entity.
    void init() override;
    // Puts the entity at the engine's cursor position, shown or not.
    void update(double dt) override;

    // The payloads are ignored.
    void activateLetterCursor(const base::Dynamic& payload);
    void activateLoyalistLetterCursor(const base::Dynamic& payload);
    void activateRebelLetterCursor(const base::Dynamic& payload);
    void activatePropagandaLetterCursor(const base::Dynamic& payload);
    void activateIndustryLetterCursor(const base::Dynamic& payload);
    void activateNoteLetterCursor(const base::Dynamic& payload);
    void activatePaperCursor(const base::Dynamic& payload);
    void activateHandbookCursor(const base::Dynamic& payload);
    void activateCheckbookCursor(const base::Dynamic& payload);
    void activateReportCursor(const base::Dynamic& payload);
    void activateEmployeesCursor(const base::Dynamic& payload);
    void deactivateCursor(const base::Dynamic& payload);
    // Shows the atlas frame on the sprite: its uv, its size, and the origin at
    // its centre. A frame the atlas lacks is an error naming it.
    void setSprite(const std::shared_ptr<zoro::Sprite>& sprite, const std::string& frameName);

private:
    std::shared_ptr<zoro::Sprite> sprite() const;
    void show(const std::string& frameName);

    std::shared_ptr<const Atlas> m_texturePack;
};

}  // namespace game::components

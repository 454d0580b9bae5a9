#pragma once
// The debug console's window: a dark rectangle with a title on the left and
// the engine's build text on the right, drawn over the game. The window is
// built on its first refresh.

#include <functional>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "prism/Vector.h"

namespace prism {
class Batcher;
class BitmapFont;
}  // namespace prism

namespace zoro {
class Sprite;
class Text;
}  // namespace zoro

namespace zoro::debug {

class Inspector final : public base::Object {
    BASE_REFLECTED(Inspector)
public:
    // Options: title, font, pos, size, batcher; the window is centred on the
    // screen, a fifth of it wide and three fifths high, by default.
    explicit Inspector(const base::Dynamic& options = base::Dynamic());
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    std::string title = "Inspector";
    std::shared_ptr<prism::BitmapFont> font;
    std::shared_ptr<Text> _title_text;
    std::shared_ptr<Text> _version_text;
    std::shared_ptr<Sprite> _window;
    std::function<void()> onrefresh;
    std::shared_ptr<prism::Batcher> _batcher;

    void refresh();
    void show();
    void hide();
    std::shared_ptr<prism::Vector> set_size(std::shared_ptr<prism::Vector> v);
    std::shared_ptr<prism::Vector> set_pos(std::shared_ptr<prism::Vector> v);
    void _create_window();

    const std::shared_ptr<prism::Vector>& get_pos() const { return pos_; }
    const std::shared_ptr<prism::Vector>& get_size() const { return size_; }

    // Drops the window and its texts.
    void destroy();

private:
    void set_parts_visible(bool v);

    std::shared_ptr<prism::Vector> pos_;
    std::shared_ptr<prism::Vector> size_;
};

}  // namespace zoro::debug

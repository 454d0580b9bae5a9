/*
 * Shows two columns of text in the console: the renderer's counters on the left, the cached
 * resources and loaded sounds on the right. `process` copies the counters and rewrites the left
 * text only when they differ from the last record. The right text is rebuilt by `refresh`, which
 * resource events call while the view is visible. Each rebuild or resize puts the right column
 * back at its top and, if it is too tall, starts a repeating tween on its position. The texts
 * exist only after `create`, so methods that can run earlier test them first.
 */
#include "zoro/debug/StatsDebugView.h"

#include "prism/Batcher.h"
#include "prism/BitmapFont.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "base/Numbers.h"
#include "kiln/Kiln.h"
#include "kiln/audio/Audio.h"
#include "kiln/input/Keys.h"
#include "prism/Batcher.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Texture.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Debug.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/debug/ViewSupport.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/Resource.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/IGenericAnimator.h"
#include "zoro_support/tween/easing/Linear.h"
#include "zoro_support/utils/Utils.h"

namespace zoro::debug {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the record's own
// namespace with this signature.
void PrintTo(const RenderStatsRecord& r, std::ostream* os) {
    *os << "{batchers " << r.batchers << ", geometry_count " << r.geometry_count << ", dynamic_batched_count "
        << r.dynamic_batched_count << ", static_batched_count " << r.static_batched_count << ", visible_count "
        << r.visible_count << ", draw_calls " << r.draw_calls << ", vert_count " << r.vert_count << ", group_count "
        << r.group_count << "}";
}

using base::Dynamic;

namespace {

const std::string bullet = " \u2022 ";

// Without the engine's utilities the size falls back to a plain count, such as "2048 bytes".
std::string size_text(double bytes) {
    const int count = base::to_int(bytes);
    return Zoro::utils ? Zoro::utils->bytes_to_string(count) : std::to_string(count) + " bytes";
}

// A kind with no entries still gets one line, a dash, so its heading never stands alone.
std::string listed(const std::string& block) { return block.empty() ? "-\t\n" : block; }

}  // namespace

// Built once at the first call and then shared. The parent argument links this table to that of
// `ListDebugView`, so just the fields added here are listed.
const base::Reflection& StatsDebugView::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.StatsDebugView", &ListDebugView::static_reflection());
        r.field("debug_draw_call_count", &StatsDebugView::debug_draw_call_count)
            .field("debug_geometry_count", &StatsDebugView::debug_geometry_count)
            .field("font_size", &StatsDebugView::font_size)
            .field("hide_debug", &StatsDebugView::hide_debug);
        return r;
    }();
    return r;
}

StatsDebugView::StatsDebugView() { set_name("Statistics"); }

StatsDebugView::~StatsDebugView() {
    // The handler is bound to this object, so it has to leave the registry before the view goes;
    // otherwise a later resource event would call into a destroyed object. The registry may
    // already be gone, hence the second test.
    if (resource_handler_ && Zoro::resources) Zoro::resources->off(resource::ResourceEvent::any, resource_handler_);
    // Has to come before the text is destroyed, because the tween is found through that text's
    // position.
    stop_scrolling();
    if (render_stats_text) render_stats_text->destroy();
    if (resource_list_text) resource_list_text->destroy();
}

void StatsDebugView::create() {
    render_stats_text = console_text(Dynamic::map({{"text", get_render_stats_string()}, {"point_size", font_size}}));
    resource_list_text = console_text(Dynamic::map({{"align", 1}, {"point_size", font_size * 0.9}}));
    // Both texts are created at (0, 0); this gives them their places and their clip rectangle.
    resize();
    // The handler doubles as a mark that the view is registered, so a second `create` does not
    // listen twice.
    if (Zoro::resources && !resource_handler_) {
        resource_handler_ = EventHandler::method(this, &StatsDebugView::on_resource_event);
        Zoro::resources->on(resource::ResourceEvent::any, resource_handler_);
    }
}

void StatsDebugView::on_resource_event(const Dynamic& /*event*/) {
    // A hidden view skips the rebuild, which would walk the whole cache for every event.
    if (visible) refresh();
}

void StatsDebugView::show_texts(bool shown) {
    if (render_stats_text) render_stats_text->set_visible(shown);
    if (resource_list_text) resource_list_text->set_visible(shown);
}

void StatsDebugView::hide() {
    ListDebugView::hide();
    stop_scrolling();
}

void StatsDebugView::onkeydown(const Dynamic& event) {
    if (visible && is_key(event, kiln::system::input::Keycodes::key_2)) toggle_debug_stats();
}

// Only flips the flag. The next `process` computes the counters under the new setting and rewrites
// the text if they differ.
void StatsDebugView::toggle_debug_stats() { hide_debug = !hide_debug; }

std::string StatsDebugView::get_resource_stats_string() const {
    return Zoro::resources ? Zoro::resources->stats.toString() : std::string();
}

std::string StatsDebugView::get_render_stats_string() const {
    const RenderStatsRecord& s = _render_stats;
    return "Renderer Statistics\n\nbatcher count : " + std::to_string(s.batchers) +
           "\ntotal geometry : " + std::to_string(s.geometry_count) +
           "\nvisible geometry : " + std::to_string(s.visible_count) +
           "\ndynamic batch count : " + std::to_string(s.dynamic_batched_count) +
           "\nstatic batch count : " + std::to_string(s.static_batched_count) +
           "\ntotal draw calls : " + std::to_string(s.draw_calls) +
           "\ntotal vert count : " + std::to_string(s.vert_count);
}

void StatsDebugView::resize() {
    if (!render_stats_text || !resource_list_text) return;
    const double m = margin;
    const prism::Vector p = console_window_pos();
    const prism::Vector s = console_window_size();
    const prism::Vector d = console_padding();
    // Both columns share this clip. With a margin of 20 and a window at (10, 10) of 400 by 300, it
    // starts at (20, 40) and measures 380 by 250, so it ends one margin above the window's bottom
    // edge.
    const auto clip = std::make_shared<prism::Rectangle>(p.x + 0.5 * m, p.y + 1.5 * m, s.x - m, s.y - m - 1.5 * m);
    resource_list_text->set_pos(vec(s.x + d.x - m, d.y + 1.5 * m));
    resource_list_text->set_clip_rect(clip);
    render_stats_text->set_pos(vec(d.x + m, d.y + 1.5 * m));
    render_stats_text->set_clip_rect(clip);
    reset_tween();
}

void StatsDebugView::stop_scrolling() {
    // The tween runs on the position object itself, so that object is what identifies it here.
    if (resource_list_text) tween::Animate::stop(Dynamic(resource_list_text->get_pos()));
}

void StatsDebugView::reset_tween() {
    if (!resource_list_text) return;
    // The old tween has to stop first, or it would go on moving the y that is set below.
    stop_scrolling();
    const auto pos = resource_list_text->get_pos();
    const double top = list_top();
    pos->set_y(top);
    const double overflow = list_overflow(*resource_list_text, margin);
    if (overflow <= 0) return;
    // With top 60, overflow 100 and margin 20 the column travels to y = -80, the same limit
    // `wheel_scrolled_y` uses. Repeat and reflect send it back and forth until it is stopped.
    const auto tween = tween::Animate::tween(Dynamic(pos), 8, Dynamic::map({{"y", top - (overflow + 2 * margin)}}));
    if (tween) tween->repeat().delay(4).reflect().ease(tween::easing::Linear::get_easeNone());
}

void StatsDebugView::process() {
    if (!visible) return;
    update_render_stats();
    // Frames in which no counter changed cost only the copy and this comparison, not a new text.
    if (_last_render_stats == _render_stats) return;
    _last_render_stats = _render_stats;
    refresh_render_stats();
}

void StatsDebugView::update_render_stats() {
    const auto console = console_batcher();
    // Without a console batcher both debug fields keep their earlier values.
    if (console) {
        debug_geometry_count = console->geometry_count();
        debug_draw_call_count = console->draw_calls;
    }
    const std::shared_ptr<prism::RendererStats> stats = Zoro::renderer ? Zoro::renderer->stats : nullptr;
    // With no statistics to read the record stays as it was, so `process` sees no change.
    if (!stats) return;
    RenderStatsRecord& r = _render_stats;
    // The counters are copied afresh on each call that gets here, so the subtractions below start
    // from the renderer's full figures and do not pile up from frame to frame.
    r.batchers = stats->batchers;
    r.geometry_count = stats->geometry_count;
    r.visible_count = stats->visible_count;
    r.dynamic_batched_count = stats->dynamic_batched_count;
    r.static_batched_count = stats->static_batched_count;
    r.draw_calls = stats->draw_calls;
    r.vert_count = stats->vert_count;
    if (!hide_debug) return;
    // The console's batcher counts as one. If the renderer reports 120 geometries and 20 of them
    // are the console's, the text shows 100.
    r.batchers -= 1;
    r.geometry_count -= debug_geometry_count;
    r.draw_calls -= debug_draw_call_count;
    if (console) {
        r.visible_count -= console->visible_count;
        r.dynamic_batched_count -= console->dynamic_batched_count;
        r.static_batched_count -= console->static_batched_count;
        r.vert_count -= console->vert_count;
    }
}

void StatsDebugView::refresh_render_stats() {
    if (!visible || !render_stats_text) return;
    render_stats_text->set_text(get_render_stats_string());
    render_stats_text->set_locked(true);
    if (const auto& g = render_stats_text->get_geometry()) g->set_dirty(true);
}

// Reads only global state. The headings take their numbers from the registry's counters, while the
// lines come from walking the cache. Without a registry the counts are 0 and the blocks show a
// dash.
std::string StatsDebugView::resource_list() {
    std::string bytes, text, json, texture, render_texture, font, shader;
    ResourceStats stats;
    if (Zoro::resources) {
        stats = Zoro::resources->stats;
        for (const auto& [id, res] : Zoro::resources->cache) {
            if (!res) continue;
            // The common end of a line: the id, then the reference count.
            const std::string tail = res->id + bullet + std::to_string(res->get_ref()) + "\t\n";
            switch (res->resource_type) {
                case resource::ResourceType::text: text += tail; break;
                case resource::ResourceType::json: json += tail; break;
                case resource::ResourceType::bytes: bytes += tail; break;
                case resource::ResourceType::font: font += tail; break;
                case resource::ResourceType::texture:
                case resource::ResourceType::render_texture: {
                    const auto tex = std::dynamic_pointer_cast<prism::Texture>(res);
                    // The kind tag does not prove the class, so an entry whose cast fails gets no
                    // line; the heading's count is not affected.
                    if (!tex) break;
                    std::string& block =
                        res->resource_type == resource::ResourceType::texture ? texture : render_texture;
                    block += "(" + std::to_string(tex->width_actual) + "x" + std::to_string(tex->height_actual) + " ~" +
                             size_text(tex->memory_use()) + ")    " + tail;
                    break;
                }
                case resource::ResourceType::shader: {
                    const auto sh = std::dynamic_pointer_cast<prism::Shader>(res);
                    if (sh) shader += "(" + sh->vert_id + ", " + sh->frag_id + ")    " + tail;
                    break;
                }
                default: break;
            }
        }
    }
    std::string out = "Resource list (" + std::to_string(stats.total) + ")\n\n";
    out += "Bytes (" + std::to_string(stats.bytes) + ")\n" + listed(bytes);
    out += "\nText (" + std::to_string(stats.texts) + ")\n" + listed(text);
    out += "\nJSON (" + std::to_string(stats.jsons) + ")\n" + listed(json);
    out += "\nTexture (" + std::to_string(stats.textures) + ")\n" + listed(texture);
    out += "\nRenderTexture (" + std::to_string(stats.render_textures) + ")\n" + listed(render_texture);
    out += "\nFont (" + std::to_string(stats.fonts) + ")\n" + listed(font);
    out += "\nShader (" + std::to_string(stats.shaders) + ")\n" + listed(shader);

    std::vector<std::string> sounds;
    kiln::Kiln* platform = Zoro::kiln();
    if (platform && platform->audio)
        for (const auto& [name, sound] : platform->audio->sound_list) sounds.push_back(name);
    // Sorted so that the list does not depend on the order in which the platform holds its sounds.
    std::sort(sounds.begin(), sounds.end());
    std::string sound_lines;
    for (const std::string& name : sounds) sound_lines += name + " \u2022\n";
    out += "\n\n---\nAudio list (" + std::to_string(sounds.size()) + ")\n\n" + listed(sound_lines);
    return out;
}

void StatsDebugView::refresh() {
    if (!resource_list_text) return;
    resource_list_text->set_text(resource_list());
    if (const auto& g = resource_list_text->get_geometry()) g->set_dirty(true);
    // Comes after the new text is set, because the overflow is measured from the text's bounds.
    reset_tween();
}

}  // namespace zoro::debug

/*
 * Registers the base view's reflection under Objects, with `visible` as the one field it exposes.
 */
#include "zoro/debug/DebugView.h"

namespace zoro::debug {

const base::Reflection& DebugView::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.DebugView", &Objects::static_reflection());
        r.field("visible", &DebugView::visible);
        return r;
    }();
    return r;
}

}  // namespace zoro::debug

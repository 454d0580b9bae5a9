/*
 * Supplies the reflection records of the bytes, text and JSON resources and the memory figures of
 * the first two; JSON keeps the base figure of 0.
 */
#include "kiln/common/buffers/ArrayBufferView.h"
#include "zoro_support/resource/BytesResource.h"
#include "zoro_support/resource/JSONResource.h"
#include "zoro_support/resource/TextResource.h"

namespace zoro::resource {

namespace {
// Exposes `asset` by a getter alone. The cast is unchecked, so `K` must be the class whose record
// this becomes.
template <class K>
base::Reflection asset_reflection(const char* name) {
    base::Reflection r(name, &Resource::static_reflection());
    r.custom("asset", [](const base::Object& o) { return base::Dynamic(static_cast<const K&>(o).asset); });
    return r;
}
}  // namespace

// Built once, on the first call; the parent's record is fetched while building, so it exists
// first.
const base::Reflection& BytesResource::static_reflection() {
    static const base::Reflection r = asset_reflection<BytesResource>("zoro.resource.BytesResource");
    return r;
}
const base::Reflection& TextResource::static_reflection() {
    static const base::Reflection r = asset_reflection<TextResource>("zoro.resource.TextResource");
    return r;
}
const base::Reflection& JSONResource::static_reflection() {
    static const base::Reflection r = asset_reflection<JSONResource>("zoro.resource.JSONResource");
    return r;
}

double BytesResource::memory_use() const {
    const auto b = bytes();
    return b ? static_cast<double>(b->byteLength) : 0;
}

// Counts the bytes of the stored string, not its characters.
double TextResource::memory_use() const {
    const auto t = text();
    return t ? static_cast<double>(t->size()) : 0;
}

}  // namespace zoro::resource

/*
 * Exposes the asset paths to reflection and turns loaded bytes into a parsed JSON value. The
 * processor has the signature the IO system's data flow expects, so it can follow a provider
 * there, and it reports failure through the promise it returns.
 */
#include "kiln/system/assets/Assets.h"

#include "base/Bytes.h"
#include "base/Json.h"
#include "kiln/types/Error.h"

namespace kiln::system::assets {

const base::Reflection& Assets::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.assets.Assets", &base::Object::static_reflection());
        r.field("root", &Assets::root).field("manifest_path", &Assets::manifest_path);
        return r;
    }();
    return r;
}

Assets::Assets(Kiln* owner) : app(owner) {}

api::PromisePtr AssetJSON::processor(Kiln*, const std::string&, const base::Dynamic& data) {
    std::shared_ptr<base::Bytes> bytes = data.as<base::Bytes>();
    if (!bytes) return api::Promise::reject(api::error_value(types::Error::error("AssetJSON: data was null")));
    // Holds its own share of the bytes, as the parse may run after the caller has let go of them.
    return api::Promise::create([bytes](const api::Reaction& resolve, const api::Reaction& reject) {
        base::Dynamic parsed;
        try {
            parsed = base::json::parse(bytes->view());
        } catch (const base::JsonError& e) {
            reject(api::error_value(types::Error::parse(e.what())));
            return;
        }
        resolve(parsed);
    });
}

}  // namespace kiln::system::assets

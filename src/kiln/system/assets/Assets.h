#pragma once
// The assets system: the asset list read from "manifest" and the processors
// that turn loaded bytes into assets. The platform core creates it fourth of
// its systems and gives it no events, updates or destroy.

#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/api/Promise.h"

namespace kiln {
class Kiln;
}

namespace kiln::system::assets {

class Assets : public base::Object {
    BASE_REFLECTED(Assets)
public:
    explicit Assets(Kiln* app);

    Kiln* app = nullptr;  // the owning platform core; not owned
    std::string root;     // prefix of asset paths
    std::string manifest_path = "manifest";
    std::vector<std::string> list;
};

// Bytes to a parsed JSON value.
struct AssetJSON {
    // Rejects with error("AssetJSON: data was null") without bytes, with
    // parse(<parser message>) when the text is not JSON.
    static api::PromisePtr processor(Kiln* app, const std::string& id, const base::Dynamic& bytes);
};

}  // namespace kiln::system::assets

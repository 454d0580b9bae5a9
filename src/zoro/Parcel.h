#pragma once
// A list of assets loaded by kind, with completion and failure reports.
//
// Stand-in: the resource kinds are not built yet, so `load` loads nothing and
// reports completion on the next deferred turn of the platform, as a parcel
// with every entry loaded would.

#include <functional>
#include <memory>
#include <string>

#include "base/Dynamic.h"

namespace zoro {

class Resources;

class Parcel : public std::enable_shared_from_this<Parcel> {
public:
    struct Options {
        std::string id;
        Resources* system = nullptr;  // not owned
        base::Dynamic bytes, texts, jsons, textures, fonts, shaders, sounds;
        std::function<void(const std::shared_ptr<Parcel>&)> oncomplete;
        std::function<void(const base::Dynamic&)> onfailed;
    };

    explicit Parcel(Options options) : options(std::move(options)) {}
    virtual ~Parcel() = default;

    Options options;

    // Returns at once; the reports come on later passes of the loop.
    virtual void load();
};

}  // namespace zoro

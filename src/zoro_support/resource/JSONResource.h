#pragma once
// A resource holding the parsed JSON document of one asset file.

#include "zoro_support/resource/AssetResource.h"

namespace zoro::resource {

class JSONResource : public AssetResource<kiln::system::assets::AssetJSON> {
    BASE_REFLECTED(JSONResource)
public:
    explicit JSONResource(base::Dynamic options) : AssetResource(std::move(options), ResourceType::json) {}

    // The parsed document, or absent before a load.
    base::Dynamic json() const { return asset ? asset->json : base::Dynamic(); }
};

}  // namespace zoro::resource

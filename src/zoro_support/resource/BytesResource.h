#pragma once
// A resource holding the raw bytes of one asset file.

#include "zoro_support/resource/AssetResource.h"

namespace zoro::resource {

class BytesResource : public AssetResource<kiln::system::assets::AssetBytes> {
    BASE_REFLECTED(BytesResource)
public:
    explicit BytesResource(base::Dynamic options) : AssetResource(std::move(options), ResourceType::bytes) {}

    // The loaded bytes, or null before a load.
    kiln::system::assets::ArrayBufferViewPtr bytes() const { return asset ? asset->bytes : nullptr; }
    double memory_use() const override;
};

}  // namespace zoro::resource

#pragma once
// A resource holding the text of one asset file.

#include <optional>
#include <string>

#include "zoro_support/resource/AssetResource.h"

namespace zoro::resource {

class TextResource : public AssetResource<kiln::system::assets::AssetText> {
    BASE_REFLECTED(TextResource)
public:
    explicit TextResource(base::Dynamic options) : AssetResource(std::move(options), ResourceType::text) {}

    // The loaded text, or nothing before a load.
    std::optional<std::string> text() const { return asset ? asset->text : std::nullopt; }
    double memory_use() const override;
};

}  // namespace zoro::resource

/*
 * Finds the platform's asset registry through the shared app pointer, giving null if any link is
 * unset, and prepares constructor options.
 */
#include "zoro_support/resource/AssetResource.h"

#include "kiln/App.h"
#include "kiln/Kiln.h"
#include "zoro_support/Shared.h"

namespace zoro::resource {

kiln::system::assets::Assets* engine_assets() {
    kiln::Kiln* platform = Shared::app ? Shared::app->app : nullptr;
    return platform ? platform->assets.get() : nullptr;
}

base::Dynamic with_type(base::Dynamic options, int type) {
    // Options that are not a map are dropped whole.
    if (!options.is_map()) options = base::Dynamic::map();
    options.set("resource_type", type);
    return options;
}

}  // namespace zoro::resource

/*
 * Finds the already loaded tuning document and hands its JSON to GlobalVars, so the document must
 * be loaded before loadVariables runs.
 */
#include "game/TuningValues.h"

#include <stdexcept>

#include "game/GlobalVars.h"
#include "game/ParcelManager.h"
#include "zoro_support/resource/JSONResource.h"

namespace game {

void loadVariables() {
    const auto resource = ParcelManager::findJson(VARIABLES_ID);
    if (!resource) throw std::runtime_error("The tuning values " + VARIABLES_ID + " are not loaded");
    GlobalVars::LoadVariables(resource->json());
}

}  // namespace game

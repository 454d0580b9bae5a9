#pragma once
// The game's own content tables as shipped in assets-src, served to the game's
// readers through the table finder: the table "assets/documents/x.csv" is the
// file assets-src/assets/documents/x.csv.

#include <filesystem>
#include <optional>
#include <string>

#include "base/Json.h"
#include "game/GlobalVars.h"
#include "game/importers/Table.h"
#include "support/Support.h"

namespace contenttables {

inline std::filesystem::path assetRoot() {
    namespace fs = std::filesystem;
    fs::path root = testsupport::source_dir();
    if (!fs::exists(root / "assets-src")) root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    return root / "assets-src";
}

inline std::optional<std::string> readAsset(const std::string& id) {
    const auto path = assetRoot() / id;
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    return testsupport::read_file(path.string());
}

inline void serveAssets() { importers::TableText::setFinder(readAsset); }

// The tuning values as the menu loads them.
inline void loadVariables() {
    GlobalVars::LoadVariables(base::json::parse(*readAsset("assets/documents/variables.json")));
}

}  // namespace contenttables

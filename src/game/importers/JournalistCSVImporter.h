#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/personality/Journalist.h"

namespace importers {

// Reads the journalists table, one journalist a row, in row order: that order is
// the journalist index used throughout the game.
class JournalistCSVImporter {
public:
    static constexpr int NAME = 0;
    static constexpr int ALIGNMENT = 1;             // decimal comma allowed
    static constexpr int GOVERNMENT_SUSPICION = 2;  // decimal comma allowed
    static constexpr int PERKS = 3;                 // ':'-separated

    static std::vector<std::shared_ptr<personality::Journalist>> LoadFromCSV(const std::string& id);
    static std::vector<std::shared_ptr<personality::Journalist>> parse(std::string_view text, const std::string& id);
};

}  // namespace importers

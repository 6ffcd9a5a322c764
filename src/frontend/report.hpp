#pragma once
// The state report of a headless run, as JSON.
#include <optional>

#include <nlohmann/json.hpp>

#include "flow/game.hpp"

namespace kwirl {

nlohmann::json stateReport(const Game& game, const Platform& platform, bool ended, std::optional<int> exitStatus);

}  // namespace kwirl

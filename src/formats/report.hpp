#pragma once
// The state report of a headless run, as JSON.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "flow/game.hpp"

namespace kwirl {

nlohmann::json stateReport(const Game& game, const Platform& platform, bool ended, std::optional<int> exitStatus);

// Writes a report, indented, to the file `path` ("-": standard output).
// Throws std::runtime_error naming the file and the reason when it cannot.
void writeReport(const std::string& path, const nlohmann::json& report);

}  // namespace kwirl

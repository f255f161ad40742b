/*
 * Applies a settings block to the app's services and turns the error lines they log meanwhile into
 * one Failure, with the reasons joined by "; ". A helper wraps a single value in nested objects,
 * so that one dotted setting can be passed as such a block.
 */
#include "app/scenario/SandboxSettings.h"

#include <fmt/format.h>

#include "app/scenario/ScenarioRun.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "plugin/platform/ServiceHub.h"

namespace app::scenario {

std::optional<Failure> applySandbox(ScenarioRun& run, const nlohmann::json& section) {
  // The hub reports settings it refuses as log lines, one each, and keeps the old values.
  engine::LogCapture capture;
  run.app().services().configure(section);
  std::string refused;
  for (const auto& line : capture.lines()) {
    // Other log lines are ignored. The prefix is 10 characters long, which is what substr(10) cuts
    // off below.
    if (line.level != engine::LogLevel::Error || line.text.rfind("Settings: ", 0) != 0) continue;
    if (!refused.empty()) refused += "; ";
    refused += line.text.substr(10);
  }
  if (refused.empty()) return std::nullopt;
  return Failure{fmt::format("the sandbox to take {}", engine::printJson(section)), refused};
}

// Builds from the inside out: for "a.b" the first pass makes {"b": value}, the second wraps it
// under "a".
nlohmann::json nestAt(const std::string& dottedPath, nlohmann::json value) {
  std::size_t end = dottedPath.size();
  while (true) {
    const std::size_t dot = dottedPath.rfind('.', end - 1);
    const std::size_t start = dot == std::string::npos ? 0 : dot + 1;
    value = nlohmann::json{{dottedPath.substr(start, end - start), std::move(value)}};
    if (dot == std::string::npos) return value;
    end = dot;
  }
}

}  // namespace app::scenario

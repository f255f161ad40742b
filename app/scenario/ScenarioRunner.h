#pragma once
// Plays scenario files against the game and says how each went. A folder runs file by file, each in
// a process of its own, so that no scenario sees what an earlier one left in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "app/scenario/Scenario.h"
#include "app/scenario/ScenarioRun.h"

namespace app::scenario {

struct ScenarioResult {
  bool passed = false;
  // "PASS file (n steps, f frames)" or the failure: file:line, the step, what was expected and seen.
  std::string report;
  std::int64_t frames = 0;
};

// Plays an already parsed scenario, stopping at the first step that fails.
ScenarioResult runScenario(const Scenario& scenario, const RunSettings& settings);
// Reads and plays one file; a file that does not parse fails with every problem listed.
ScenarioResult runScenarioFile(const std::string& path, const RunSettings& settings);

// The scenario files (*.scenario) below a folder, in name order.
std::vector<std::string> scenarioFiles(const std::string& folder);

}  // namespace app::scenario

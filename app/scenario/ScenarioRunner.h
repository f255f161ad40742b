#pragma once
// Plays scenario files against the game and says how each went. A folder runs file by file, each in
// a process of its own, so that no scenario sees what an earlier one left in memory.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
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
// The same, and hands the whole trace (the trace rules' verdicts in `violations`) to `inspect` once the
// last step ran, before the app goes: the way a tool reads figures off a run without a trace file.
using TraceInspector =
    std::function<void(const std::vector<nlohmann::ordered_json>& records, const std::vector<std::string>& violations)>;
ScenarioResult runScenario(const Scenario& scenario, const RunSettings& settings, const TraceInspector& inspect);
// Reads and plays one file; a file that does not parse fails with every problem listed.
ScenarioResult runScenarioFile(const std::string& path, const RunSettings& settings);

// The scenario files (*.scenario) below a folder, in name order.
std::vector<std::string> scenarioFiles(const std::string& folder);

}  // namespace app::scenario

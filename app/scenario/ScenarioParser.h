#pragma once
// Reads a scenario file into steps. Every problem is reported at once, each as "file:line: message",
// and a scenario with problems does not run at all.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/Scenario.h"
#include "app/scenario/StepKinds.h"

namespace app::scenario {

struct ParseResult {
  std::optional<Scenario> scenario;  // none when there were errors
  std::vector<std::string> errors;
};

ParseResult parseScenario(std::string_view text, const std::string& path,
                          const StepKinds& kinds = StepKinds::standard());
ParseResult parseScenarioFile(const std::string& path, const StepKinds& kinds = StepKinds::standard());

}  // namespace app::scenario

#pragma once
// Hands a "sandbox" settings block to the running services, as a scenario step, and turns what the
// services refuse into a failure instead of a line the run would go past.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/scenario/Scenario.h"

namespace app::scenario {

class ScenarioRun;

// `section` is laid over the sandbox settings ("next" outcomes queue behind those waiting).
std::optional<Failure> applySandbox(ScenarioRun& run, const nlohmann::json& section);

// {"a": {"b": value}} for the path "a.b".
nlohmann::json nestAt(const std::string& dottedPath, nlohmann::json value);

}  // namespace app::scenario

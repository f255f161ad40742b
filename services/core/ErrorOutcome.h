#pragma once
// The outcome of a call that either works or fails with a message: "ok" or {"error": text} in JSON.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace services {

struct ErrorOutcome {
  std::optional<std::string> error;  // none: the call works
};

std::optional<ErrorOutcome> parseErrorOutcome(const nlohmann::json& json, std::string& error);

}  // namespace services

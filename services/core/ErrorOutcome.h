#pragma once
// The outcome of a call that either works or fails with a message: "ok" or {"error": text} in JSON.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace services {

struct ErrorOutcome {
    std::optional<std::string> error; // none: the call works
};

std::optional<ErrorOutcome> parseErrorOutcome(const nlohmann::json& json, std::string& error);

} // namespace services

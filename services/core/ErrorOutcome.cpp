/*
 * Reads the text "ok" as an outcome without an error and an object with a text "error" as a
 * failing one. Anything else gives no outcome and fills the message for the caller to report.
 */
#include "services/core/ErrorOutcome.h"

namespace services {

std::optional<ErrorOutcome> parseErrorOutcome(const nlohmann::json& json, std::string& error) {
  if (json == "ok") return ErrorOutcome{};
  if (json.is_object() && json.contains("error") && json.at("error").is_string())
    return ErrorOutcome{json.at("error").get<std::string>()};
  error = "expected \"ok\" or {\"error\": text}";
  return std::nullopt;
}

}  // namespace services

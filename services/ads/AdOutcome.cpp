/*
 * Turns settings JSON into advert outcomes and back, using one name table per enum for both
 * directions. parseAdOutcome starts from a default outcome and overwrites what the JSON gives, so
 * missing keys keep their defaults. It returns either a complete outcome or nothing plus an error
 * text. FullScreenSettings::configure passes it to the reader as the parser for its queue.
 */
#include "services/ads/AdOutcome.h"

#include <array>
#include <utility>

namespace services {

namespace {

// A new AdResult needs a row here, or toString falls back to "fill" and the parser rejects its
// name.
constexpr std::array<std::pair<const char*, AdResult>, 5> kResults{{
    {"fill", AdResult::Fill},
    {"noFill", AdResult::NoFill},
    {"loadError", AdResult::LoadError},
    {"showFailure", AdResult::ShowFailure},
    {"empty", AdResult::Empty},
}};

constexpr std::array<std::pair<const char*, RewardTiming>, 3> kTimings{{
    {"beforeClose", RewardTiming::BeforeClose},
    {"afterClose", RewardTiming::AfterClose},
    {"never", RewardTiming::Never},
}};

constexpr std::array<const char*, 4> kPrecisions{"Unknown", "Estimated", "PublisherProvided", "Precise"};

// On a miss the value is left untouched and false is returned.
template <typename Table, typename Value>
bool lookUp(const Table& table, const std::string& name, Value& value) {
  for (const auto& [key, v] : table) {
    if (name == key) {
      value = v;
      return true;
    }
  }
  return false;
}

std::string namesOf(const auto& table) {
  std::string names;
  for (const auto& entry : table) {
    if (!names.empty()) names += ", ";
    names += entry.first;
  }
  return names;
}

}  // namespace

const char* toString(AdResult result) {
  for (const auto& [name, value] : kResults) {
    if (value == result) return name;
  }
  return "fill";
}

const char* toString(RewardTiming timing) {
  for (const auto& [name, value] : kTimings) {
    if (value == timing) return name;
  }
  return "beforeClose";
}

nlohmann::json AdOutcome::toJson() const {
  nlohmann::json json{{"result", toString(result)}, {"reward", toString(reward)}, {"precision", precision}};
  // Null is written out rather than omitted, since a missing revenue would be parsed back as the
  // default 0.004.
  json["revenue"] = revenue ? nlohmann::json(*revenue) : nlohmann::json();
  if (!message.empty()) json["message"] = message;
  if (code) json["code"] = *code;
  if (latencySeconds) json["latencySeconds"] = *latencySeconds;
  return json;
}

std::optional<AdOutcome> parseAdOutcome(const nlohmann::json& json, std::string& error) {
  AdOutcome outcome;
  if (json.is_string()) {
    // The short form sets the result alone; reward timing, revenue and precision stay at their
    // defaults.
    if (lookUp(kResults, json.get<std::string>(), outcome.result)) return outcome;
    error = "unknown advert outcome \"" + json.get<std::string>() + "\" (expected one of " + namesOf(kResults) + ")";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "expected an advert outcome name or object";
    return std::nullopt;
  }
  // Problems are collected instead of stopping at the first, so one pass reports every bad key.
  ConfigErrors errors;
  ConfigReader reader(json, "", errors);
  // Seeded with the default's name, so a missing "result" still passes the lookup below.
  std::string name = toString(outcome.result);
  reader.read("result", name);
  if (!lookUp(kResults, name, outcome.result))
    errors.push_back("unknown advert outcome \"" + name + "\" (expected one of " + namesOf(kResults) + ")");
  std::string timing = toString(outcome.reward);
  reader.read("reward", timing);
  if (!lookUp(kTimings, timing, outcome.reward))
    errors.push_back("unknown reward timing \"" + timing + "\" (expected one of " + namesOf(kTimings) + ")");
  reader.read("message", outcome.message);
  // Guarded by has, so that an absent code stays empty instead of becoming 0.
  if (reader.has("code")) {
    int code = 0;
    reader.read("code", code);
    outcome.code = code;
  }
  if (reader.has("latencySeconds")) {
    double latency = 0.0;
    reader.readLatency("latencySeconds", latency);
    outcome.latencySeconds = latency;
  }
  // Three cases are kept apart: a missing key keeps 0.004, null means the impression carries no
  // value, and a number replaces the default.
  if (json.contains("revenue")) {
    if (json.at("revenue").is_null())
      outcome.revenue.reset();
    else if (json.at("revenue").is_number())
      outcome.revenue = json.at("revenue").get<double>();
    else
      errors.push_back("revenue: expected a number of USD or null");
  }
  reader.read("precision", outcome.precision);
  bool knownPrecision = false;
  for (const char* p : kPrecisions) knownPrecision = knownPrecision || outcome.precision == p;
  if (!knownPrecision) errors.push_back("unknown precision \"" + outcome.precision + "\"");
  if (!errors.empty()) {
    error.clear();
    // Joins the messages with "; " between them and none in front of the first.
    for (const std::string& e : errors) error += (error.empty() ? "" : "; ") + e;
    return std::nullopt;
  }
  return outcome;
}

void FullScreenSettings::configure(const ConfigReader& section) {
  // The "default" and "next" keys sit directly in this section, beside the timing keys, not under
  // a key of their own.
  section.readOwnOutcomes<AdOutcome>(outcomes, parseAdOutcome);
  section.readLatency("countdownSeconds", countdownSeconds);
  section.readOptionalSeconds("autoCloseSeconds", autoCloseSeconds);
}

}  // namespace services

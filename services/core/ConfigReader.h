#pragma once
// Reads one settings section into values that already hold their documented defaults. A key that is
// absent keeps the default; a key of the wrong type or value keeps the default too and adds a clear
// message (with the key's full path) to `errors`, so bad settings never lose the rest.
// `errors` must outlive the reader.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "services/core/OutcomeQueue.h"

namespace services {

using ConfigErrors = std::vector<std::string>;

class ConfigReader {
 public:
  ConfigReader(const nlohmann::json& section, std::string path, ConfigErrors& errors);

  bool has(const std::string& key) const;
  const nlohmann::json& json() const { return section_; }
  ConfigReader child(const std::string& key) const;
  const std::string& path() const { return path_; }
  std::string pathOf(const std::string& key) const;
  void error(const std::string& key, const std::string& message) const;

  void read(const std::string& key, bool& target) const;
  void read(const std::string& key, int& target) const;
  void read(const std::string& key, double& target) const;
  void read(const std::string& key, std::string& target) const;
  void read(const std::string& key, std::vector<std::string>& target) const;
  // A number of seconds, or null for "never".
  void readOptionalSeconds(const std::string& key, std::optional<double>& target) const;
  void readLatency(const std::string& key, double& target) const;
  // A service's own latency, replacing the sandbox-wide one when present.
  void readLatencyOverride(const std::string& key, std::optional<double>& target) const;

  template <typename Outcome>
  using OutcomeParser = std::function<std::optional<Outcome>(const nlohmann::json&, std::string& error)>;

  // section[key] is an outcome (the new default) or {"default": <outcome>, "next": [<outcome>, ...]}.
  template <typename Outcome>
  void readOutcomes(const std::string& key, OutcomeQueue<Outcome>& target,
                    const std::type_identity_t<OutcomeParser<Outcome>>& parse) const {
    if (!has(key)) return;
    const nlohmann::json& node = section_.at(key);
    if (node.is_object() && (node.contains("default") || node.contains("next")))
      child(key).readOwnOutcomes(target, parse);
    else if (auto outcome = parseOne<Outcome>(node, pathOf(key), parse))
      target.setDefault(*outcome);
  }

  // This section's own "default" and "next" keys (beside other keys such as timings).
  template <typename Outcome>
  void readOwnOutcomes(OutcomeQueue<Outcome>& target, const std::type_identity_t<OutcomeParser<Outcome>>& parse) const {
    if (has("default")) {
      if (auto outcome = parseOne<Outcome>(section_.at("default"), pathOf("default"), parse))
        target.setDefault(*outcome);
    }
    if (!has("next")) return;
    const nlohmann::json& next = section_.at("next");
    if (!next.is_array()) {
      error("next", "expected a list of outcomes");
      return;
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (auto outcome = parseOne<Outcome>(next[i], pathOf("next") + "[" + std::to_string(i) + "]", parse))
        target.push(*outcome);
    }
  }

 private:
  template <typename Outcome>
  std::optional<Outcome> parseOne(const nlohmann::json& json, const std::string& at,
                                  const std::type_identity_t<OutcomeParser<Outcome>>& parse) const {
    std::string message;
    std::optional<Outcome> outcome = parse(json, message);
    if (!outcome) errors_->push_back(at + ": " + message);
    return outcome;
  }

  nlohmann::json section_;  // a copy: readers may outlive the JSON they were made from
  std::string path_;
  ConfigErrors* errors_;
};

}  // namespace services

/*
 * Copies settings values into variables that already hold their defaults, collecting complaints in
 * a shared error list instead of throwing. The typed readers follow one pattern: leave the target
 * alone when the key is absent, check the JSON type, then assign or report. Child readers extend
 * the dotted path and write to the same list, so a message names the full place of a bad key.
 */
#include "services/core/ConfigReader.h"

namespace services {

// A section that is not an object becomes an empty one, so later lookups find no key and the
// defaults stand. Null does this silently, as a way to leave a section out.
ConfigReader::ConfigReader(const nlohmann::json& section, std::string path, ConfigErrors& errors)
    : section_(section.is_object() ? section : nlohmann::json::object()), path_(std::move(path)), errors_(&errors) {
  if (!section.is_null() && !section.is_object()) errors.push_back(path_ + ": expected an object, ignored");
}

// An explicit null counts as absent here, so the plain readers skip it without an error.
bool ConfigReader::has(const std::string& key) const { return section_.contains(key) && !section_.at(key).is_null(); }

ConfigReader ConfigReader::child(const std::string& key) const {
  return ConfigReader(section_.contains(key) ? section_.at(key) : nlohmann::json::object(), pathOf(key), *errors_);
}

// For example, path "appServices" and key "latencySeconds" give "appServices.latencySeconds"; an
// empty root path adds no leading dot.
std::string ConfigReader::pathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

void ConfigReader::error(const std::string& key, const std::string& message) const {
  errors_->push_back(pathOf(key) + ": " + message);
}

void ConfigReader::read(const std::string& key, bool& target) const {
  if (!has(key)) return;
  if (section_.at(key).is_boolean())
    target = section_.at(key).get<bool>();
  else
    error(key, "expected true or false");
}

void ConfigReader::read(const std::string& key, int& target) const {
  if (!has(key)) return;
  // Stricter than the double reader: 2.0 is refused here, while the double reader also takes a
  // plain 2.
  if (section_.at(key).is_number_integer())
    target = section_.at(key).get<int>();
  else
    error(key, "expected an integer");
}

void ConfigReader::read(const std::string& key, double& target) const {
  if (!has(key)) return;
  if (section_.at(key).is_number())
    target = section_.at(key).get<double>();
  else
    error(key, "expected a number");
}

void ConfigReader::read(const std::string& key, std::string& target) const {
  if (!has(key)) return;
  if (section_.at(key).is_string())
    target = section_.at(key).get<std::string>();
  else
    error(key, "expected a text");
}

void ConfigReader::read(const std::string& key, std::vector<std::string>& target) const {
  if (!has(key)) return;
  const nlohmann::json& node = section_.at(key);
  // Collected aside so that one bad item leaves the old list whole: ["a", 3] changes nothing.
  std::vector<std::string> values;
  if (node.is_array()) {
    for (const nlohmann::json& item : node) {
      if (!item.is_string()) {
        error(key, "expected a list of texts");
        return;
      }
      values.push_back(item.get<std::string>());
    }
    target = std::move(values);
    return;
  }
  error(key, "expected a list of texts");
}

void ConfigReader::readOptionalSeconds(const std::string& key, std::optional<double>& target) const {
  // Does not use has(), because null is a value here: it clears the target, while a missing key
  // keeps it.
  if (!section_.contains(key)) return;
  const nlohmann::json& node = section_.at(key);
  if (node.is_null())
    target.reset();
  else if (node.is_number() && node.get<double>() >= 0.0)
    target = node.get<double>();
  else
    error(key, "expected a number of seconds (0 or more) or null");
}

void ConfigReader::readLatency(const std::string& key, double& target) const {
  // Works on a copy so a negative number never reaches the target: with 1.0 set, reading -0.5
  // reports an error and leaves 1.0.
  double value = target;
  read(key, value);
  if (value < 0.0)
    error(key, "a latency cannot be negative");
  else
    target = value;
}

void ConfigReader::readLatencyOverride(const std::string& key, std::optional<double>& target) const {
  if (!has(key)) return;
  double latency = target.value_or(0.0);
  readLatency(key, latency);
  target = latency;
}

}  // namespace services

#pragma once
// Deployment settings (application key, ad-unit identifiers, package name, sandbox behaviour, physics
// layers...). The shipped defaults are the files of content/settings/ (one per area, merged in name
// order); a user file given with --settings or LONGARM_SETTINGS is laid over them key by key.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json values) : values_(std::move(values)) {}
  // Loads the defaults, then the override file when given. Errors are logged and leave the values
  // loaded so far in place: a file that is not valid JSON, nests too deep or does not hold an object
  // is ignored.
  // `defaults` is a file or a folder of .json files.
  static Settings load(const std::string& defaults, const std::string& overrideFile = {});

  const nlohmann::json& json() const { return values_; }
  // A value by dotted path, "ads.appKey"; null when missing.
  const nlohmann::json* find(std::string_view path) const;
  template <class T>
  T get(std::string_view path, T fallback) const {
    const nlohmann::json* v = find(path);
    if (!v) return fallback;
    try {
      return v->get<T>();
    } catch (const std::exception&) {
      return fallback;
    }
  }
  // Lays `patch` over the values (objects merge, everything else replaces). A patch nesting deeper
  // than kMaxJsonDepth is refused with a log line.
  void merge(const nlohmann::json& patch);
  void set(std::string_view path, nlohmann::json value);

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine

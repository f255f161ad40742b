/*
 * Builds one JSON tree of settings from layered files and reads or changes it by dotted path. In
 * load, readJson drops an unusable file with a log line, and each later layer is merged over what
 * is already there. Lookups then walk the finished tree one key at a time.
 */
#include "engine/core/Settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::optional<nlohmann::json> readJson(const std::string& path) {
  std::string error;
  const std::optional<std::string> text = readInputFile(path, error);
  if (!text) {
    log::error(fmt::format("Settings file {} cannot be used: it {}; it is ignored", path, error));
    return std::nullopt;
  }
  std::optional<nlohmann::json> j = parseJsonInput(*text, error, true);
  if (!j) {
    log::error(fmt::format("Settings file {} is refused ({}); it is ignored", path, error));
    return std::nullopt;
  }
  // Laid over the defaults, anything but an object would replace every setting at once.
  if (!j->is_object()) {
    log::error(fmt::format("Settings file {} must hold a JSON object of settings, not {}; it is ignored", path,
                           j->type_name()));
    return std::nullopt;
  }
  return j;
}

void mergeInto(nlohmann::json& into, const nlohmann::json& patch) {
  // Recursion ends where either side is not an object, and the patch value replaces the old one
  // whole, arrays included. For example, {"a":{"x":1,"y":2}} patched with {"a":{"y":3}} gives
  // {"a":{"x":1,"y":3}}.
  if (!into.is_object() || !patch.is_object()) {
    into = patch;
    return;
  }
  for (auto& [k, v] : patch.items()) {
    if (into.contains(k) && into[k].is_object() && v.is_object())
      mergeInto(into[k], v);
    else
      into[k] = v;
  }
}
}  // namespace

Settings Settings::load(const std::string& defaults, const std::string& overrideFile) {
  Settings s;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!defaults.empty() && fs::is_directory(defaults, ec)) {
    // One file per area (physics.json, ads.json, ...), merged in name order.
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(defaults, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting makes it predictable which file wins a shared key:
    // the later name.
    std::sort(files.begin(), files.end());
    for (auto& f : files)
      if (auto j = readJson(f.string())) s.merge(*j);
  } else if (!defaults.empty()) {
    if (auto j = readJson(defaults)) s.values_ = std::move(*j);
  }
  if (!overrideFile.empty())
    if (auto j = readJson(overrideFile)) s.merge(*j);
  return s;
}

// An empty path gives the whole tree. The pointer leads into values_, so do not keep it across a
// merge or set.
const nlohmann::json* Settings::find(std::string_view path) const {
  const nlohmann::json* cur = &values_;
  while (!path.empty()) {
    const auto dot = path.find('.');
    const std::string key(path.substr(0, dot));
    if (!cur->is_object()) return nullptr;
    auto it = cur->find(key);
    if (it == cur->end()) return nullptr;
    cur = &*it;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return cur;
}

void Settings::merge(const nlohmann::json& patch) {
  // Merging recurses once per level of the patch.
  if (nestsDeeperThan(patch)) {
    log::error(fmt::format("Settings: a value nesting deeper than {} levels is ignored", kMaxJsonDepth));
    return;
  }
  mergeInto(values_, patch);
}

void Settings::set(std::string_view path, nlohmann::json value) {
  nlohmann::json* cur = &values_;
  while (true) {
    const auto dot = path.find('.');
    const std::string key(path.substr(0, dot));
    // Missing levels are created, and a plain value in the way is replaced: setting "a.b" to 1
    // over {"a":5} gives {"a":{"b":1}}.
    if (!cur->is_object()) *cur = nlohmann::json::object();
    if (dot == std::string_view::npos) {
      (*cur)[key] = std::move(value);
      return;
    }
    cur = &(*cur)[key];
    path = path.substr(dot + 1);
  }
}

}  // namespace engine

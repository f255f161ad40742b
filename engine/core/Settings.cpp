#include "engine/core/Settings.h"

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::optional<nlohmann::json> readJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    log::error(fmt::format("Settings file {} cannot be read", path));
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(in, nullptr, true, true);
  } catch (const std::exception& e) {
    log::error(fmt::format("Settings file {} is not valid JSON: {}", path, e.what()));
    return std::nullopt;
  }
}

void mergeInto(nlohmann::json& into, const nlohmann::json& patch) {
  if (!into.is_object() || !patch.is_object()) {
    into = patch;
    return;
  }
  for (auto& [k, v] : patch.items()) {
    if (into.contains(k) && into[k].is_object() && v.is_object()) mergeInto(into[k], v);
    else into[k] = v;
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
    std::sort(files.begin(), files.end());
    for (auto& f : files)
      if (auto j = readJson(f.string())) s.merge(*j);
  } else if (!defaults.empty()) {
    if (auto j = readJson(defaults); j && j->is_object()) s.values_ = *j;
  }
  if (!overrideFile.empty())
    if (auto j = readJson(overrideFile)) s.merge(*j);
  return s;
}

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

void Settings::merge(const nlohmann::json& patch) { mergeInto(values_, patch); }

void Settings::set(std::string_view path, nlohmann::json value) {
  nlohmann::json* cur = &values_;
  while (true) {
    const auto dot = path.find('.');
    const std::string key(path.substr(0, dot));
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

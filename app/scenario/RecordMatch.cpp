/*
 * Looks up values inside JSON trace records and compares them with the values a scenario expects.
 * Two routes share the same value comparison: one follows dotted paths through nested objects and
 * arrays, the other searches a record's "parameters" list by name and also compares types. The
 * rest turns expectations and records into text for failure messages. Nothing here keeps state.
 */
#include "app/scenario/RecordMatch.h"

#include <charconv>
#include <cmath>

#include "app/core/TraceFile.h"
#include "engine/core/JsonInput.h"

namespace app::scenario {

// The result points into `record`, so it is valid only while that record lives unchanged. A field
// that holds JSON null gives a non-null pointer, which keeps it distinct from a missing field.
const nlohmann::ordered_json* fieldAt(const nlohmann::ordered_json& record, const std::string& path) {
  const nlohmann::ordered_json* at = &record;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    // The last key has no dot after it, so the end of the path stands in. `start` then becomes
    // size + 1 and ends the loop.
    if (dot == std::string::npos) dot = path.size();
    const std::string key = path.substr(start, dot - start);
    if (at->is_object()) {
      auto it = at->find(key);
      if (it == at->end()) return nullptr;
      at = &*it;
    } else if (at->is_array()) {
      std::size_t index = 0;
      auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
      // The whole key must be an index within the array: "1x" leaves a character over, and "-1" or
      // an empty key does not parse as unsigned.
      if (ec != std::errc() || p != key.data() + key.size() || index >= at->size()) return nullptr;
      at = &(*at)[index];
    } else {
      return nullptr;
    }
    start = dot + 1;
  }
  return at;
}

bool valueMatches(const nlohmann::ordered_json& actual, const nlohmann::json& expected) {
  if (actual.is_number() && expected.is_number()) {
    const double a = actual.get<double>();
    const double e = expected.get<double>();
    // Below size 1 the tolerance stays at 0.000001; at 2,000,000 it is 2. Integers and doubles
    // compare alike here, so 7 matches 7.0.
    return std::fabs(a - e) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(e)});
  }
  if (actual.is_string() && expected.is_string()) return actual.get<std::string>() == expected.get<std::string>();
  if (actual.is_boolean() && expected.is_boolean()) return actual.get<bool>() == expected.get<bool>();
  if (actual.is_null() && expected.is_null()) return true;
  return false;
}

bool fieldsMatch(const nlohmann::ordered_json& base, const std::vector<FieldExpectation>& fields) {
  for (const FieldExpectation& f : fields) {
    const nlohmann::ordered_json* actual = fieldAt(base, f.path);
    if (!actual || !valueMatches(*actual, f.value.value())) return false;
  }
  return true;
}

std::string typeNameOf(const nlohmann::json& value) {
  if (value.is_number_integer()) return "int";
  if (value.is_number_float()) return "double";
  if (value.is_string()) return "string";
  if (value.is_boolean()) return "bool";
  return "json";
}

bool parametersMatch(const nlohmann::ordered_json& record, const std::vector<FieldExpectation>& fields) {
  auto params = record.find("parameters");
  // A record without a parameter list matches only when nothing is expected of it.
  if (params == record.end() || !params->is_array()) return fields.empty();
  for (const FieldExpectation& f : fields) {
    const nlohmann::json expected = f.value.value();
    bool found = false;
    for (const auto& p : *params) {
      if (p.value("name", "") != f.path) continue;
      // The type name is what separates 7 from 7.0, since valueMatches() takes them as equal. The
      // first parameter of that name decides, and later ones with the same name are not looked at.
      found = p.value("type", "") == typeNameOf(expected) && p.contains("value") && valueMatches(p["value"], expected);
      break;
    }
    if (!found) return false;
  }
  return true;
}

std::string describe(const std::vector<FieldExpectation>& fields) {
  std::string out;
  for (const FieldExpectation& f : fields) {
    if (!out.empty()) out += ' ';
    out += f.path + "=" + engine::printJson(f.value.value());
  }
  return out;
}

std::string brief(const nlohmann::ordered_json& record) {
  // Works on a copy, so the record kept by the run keeps its times.
  nlohmann::ordered_json r = record;
  r.erase("real");
  r.erase("game");
  return TraceFile::line(r);
}

}  // namespace app::scenario

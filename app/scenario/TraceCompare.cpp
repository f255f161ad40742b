/*
 * Turns two traces into comparable lists and reports the first place they part. firstDifference
 * passes both sides through gameRecords, which cuts each to the launched session and drops the
 * runner's records, then compares them pairwise with sameValue. readTrace supplies such records
 * from a file and rejects lines that are not JSON objects, which gameRecords relies on when it
 * looks up keys.
 */
#include "app/scenario/TraceCompare.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "app/core/TraceFile.h"

namespace app::scenario {

namespace {

// A kind missing from this set counts as a game record, so a new kind of runner record has to be
// added here or it will show up as a difference.
const std::set<std::string>& runnerKinds() {
  static const std::set<std::string> kinds = {"step",  "pointer", "platform", "click",  "screenshot",
                                              "bot",   "note",    "failure",  "end",    "set",
                                              "probe", "make",    "strike",   "contact"};
  return kinds;
}

bool sameValue(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    // The tolerance is 1e-9 for values up to 1 and grows with larger ones: around 1000 it is 1e-6.
    return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
  }
  // Comes after the number check because 1 and 1.0 have different JSON types yet should compare
  // equal.
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      // Looked up by name, so the order of keys does not matter; with equal sizes, finding each
      // key of `a` in `b` also rules out extra keys in `b`.
      auto other = b.find(it.key());
      if (other == b.end() || !sameValue(*it, *other)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!sameValue(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

}  // namespace

std::vector<nlohmann::ordered_json> gameRecords(const std::vector<nlohmann::ordered_json>& records) {
  std::vector<nlohmann::ordered_json> out;
  bool launched = false;
  for (const auto& r : records) {
    const std::string kind = r.value("kind", std::string());
    // Stays true once set, and is set before the test below, so the first scene record is itself
    // kept.
    launched = launched || kind == "scene";
    if (launched && !runnerKinds().count(kind)) out.push_back(r);
    // What the process does while it goes away (store flushes on the way down) is not the session.
    if (kind == "app" && r.value("event", std::string()) == "quit") break;
  }
  return out;
}

std::optional<std::vector<nlohmann::ordered_json>> readTrace(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot read the trace {}", path);
    return std::nullopt;
  }
  std::vector<nlohmann::ordered_json> records;
  std::string text;
  // Blank lines are skipped but still counted, so the number in the error matches the file.
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty()) continue;
    nlohmann::ordered_json r = nlohmann::ordered_json::parse(text, nullptr, false);
    if (r.is_discarded() || !r.is_object()) {
      error = fmt::format("{}:{}: not a trace record", path, line);
      return std::nullopt;
    }
    records.push_back(std::move(r));
  }
  return records;
}

std::optional<std::string> firstDifference(const std::vector<nlohmann::ordered_json>& expected,
                                           const std::vector<nlohmann::ordered_json>& actual) {
  const std::vector<nlohmann::ordered_json> a = gameRecords(expected), b = gameRecords(actual);
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!sameValue(a[i], b[i]))
      return fmt::format("record {} of the game's records differs:\n  recorded: {}\n  replayed: {}", i + 1,
                         TraceFile::line(a[i]), TraceFile::line(b[i]));
  }
  // Reached when the shared part is equal. With 5 recorded and 3 replayed records, n is 3 and a[3]
  // is the first extra one.
  if (a.size() != b.size()) {
    const bool longer = a.size() > b.size();
    return fmt::format("the {} has {} game record(s), the {} {}; the first extra one: {}",
                       longer ? "recording" : "replay", std::max(a.size(), b.size()), longer ? "replay" : "recording",
                       n, TraceFile::line(longer ? a[n] : b[n]));
  }
  return std::nullopt;
}

}  // namespace app::scenario

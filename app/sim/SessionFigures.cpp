/*
 * Boils the trace records of one session down to a set of figures, and carries those figures to
 * JSON and back. The reading goes over the records once, in order, and remembers the launch time
 * and the last full-screen opening, so first-advert time and gaps come out of the same loop.
 * Missing or mistyped record fields read as empty or zero there, while the JSON reader is strict
 * and fails on them.
 */
#include "app/sim/SessionFigures.h"

#include <fmt/format.h>

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An absent key and a value of another type both give an empty text, so callers compare without
// checking first.
std::string text(const Json& r, const char* key) {
  auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double number(const Json& r, const char* key) {
  auto it = r.find(key);
  return it != r.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The format of a full-screen advert that opened, from its SDK callback; none for anything else.
// AdMob names its callbacks "<format>.fullScreenContentOpened".
std::optional<std::string> openedFormat(const std::string& service, const std::string& name) {
  if (service == "mediation") {
    if (name == "interstitialOpened") return "interstitial";
    if (name == "rewardedOpened") return "rewarded";
  } else if (service == "admob" && endsWith(name, ".fullScreenContentOpened")) {
    const std::string format = name.substr(0, name.find('.'));
    if (format == "rewardedInterstitial") return "rewarded";
    return format;
  }
  return std::nullopt;
}

}  // namespace

// Leaves ruleViolations empty: the records do not carry them, and runJob fills them in afterwards.
SessionFigures SessionFigures::of(const std::vector<Json>& records) {
  SessionFigures f;
  std::optional<double> launchedAt;
  std::optional<double> lastOpen;
  double lastReal = 0.0;
  for (const Json& r : records) {
    const std::string kind = text(r, "kind");
    const double real = number(r, "real");
    lastReal = std::max(lastReal, real);
    // The first scene record marks the launch; later scenes leave it alone.
    if (kind == "scene" && !launchedAt) launchedAt = real;
    if (kind == "log" && text(r, "text") == "LevelEnded") ++f.levels;
    if (kind != "sdk" || text(r, "type") != "callback") continue;
    const std::string service = text(r, "service");
    const std::string name = text(r, "name");
    const Json args = r.value("args", Json::object());
    if (service == "mediation" && name == "impressionDataReady") f.revenue += number(args, "revenue");
    // Micros are millionths: a valueMicros of 2500 adds 0.0025.
    if (service == "admob" && endsWith(name, ".paid")) f.revenue += number(args, "valueMicros") / 1e6;
    const auto format = openedFormat(service, name);
    if (!format) continue;
    // Formats outside these three skip the timing below, so they neither count nor split a gap.
    if (*format == "interstitial")
      ++f.interstitials;
    else if (*format == "rewarded")
      ++f.rewarded;
    else if (*format == "appOpen")
      ++f.appOpens;
    else
      continue;
    if (!f.firstFullScreen) f.firstFullScreen = real - launchedAt.value_or(0.0);
    // Gaps run from opening to opening, whatever the formats: openings at 30, 75 and 200 give 45
    // and 125.
    if (lastOpen) f.fullScreenGaps.push_back(real - *lastOpen);
    lastOpen = real;
  }
  f.seconds = lastReal - launchedAt.value_or(0.0);
  return f;
}

Json SessionFigures::toJson() const {
  Json j;
  j["seconds"] = seconds;
  j["interstitials"] = interstitials;
  j["rewarded"] = rewarded;
  j["appOpens"] = appOpens;
  // None is written as null, which fromJson turns back into none.
  j["firstFullScreen"] = firstFullScreen ? Json(*firstFullScreen) : Json();
  j["fullScreenGaps"] = fullScreenGaps;
  j["levels"] = levels;
  j["revenue"] = revenue;
  j["ruleViolations"] = ruleViolations;
  return j;
}

// A missing key or a wrong type throws inside the try and comes out as none with the error set.
std::optional<SessionFigures> SessionFigures::fromJson(const Json& j, std::string& error) {
  try {
    SessionFigures f;
    f.seconds = j.at("seconds").get<double>();
    f.interstitials = j.at("interstitials").get<int>();
    f.rewarded = j.at("rewarded").get<int>();
    f.appOpens = j.at("appOpens").get<int>();
    if (!j.at("firstFullScreen").is_null()) f.firstFullScreen = j.at("firstFullScreen").get<double>();
    f.fullScreenGaps = j.at("fullScreenGaps").get<std::vector<double>>();
    f.levels = j.at("levels").get<int>();
    f.revenue = j.at("revenue").get<double>();
    f.ruleViolations = j.at("ruleViolations").get<std::vector<std::string>>();
    return f;
  } catch (const std::exception& e) {
    error = fmt::format("not a session's figures: {}", e.what());
    return std::nullopt;
  }
}

}  // namespace sim

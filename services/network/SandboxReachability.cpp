/*
 * Answers reachability queries from two sources, a state set at once and a timeline of timed
 * steps, and lets the later of the two win. Settings or code fill both, and nothing runs on a
 * timer: each query compares the steps with the context's current time.
 */
#include "services/network/SandboxReachability.h"

#include <algorithm>
#include <optional>

namespace services {

namespace {

// The comparison is exact and case-sensitive, and a JSON value that is not a string matches no
// name, so it yields nullopt too.
std::optional<NetworkReachability> fromName(const nlohmann::json& name) {
  if (name == "notReachable") return NetworkReachability::NotReachable;
  if (name == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (name == "localArea") return NetworkReachability::ReachableViaLocalAreaNetwork;
  return std::nullopt;
}

constexpr const char* kNames = "expected \"notReachable\", \"carrier\" or \"localArea\"";

}  // namespace

const char* toString(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable:
      return "notReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "carrier";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "localArea";
  }
  return "notReachable";
}

void SandboxReachability::configure(const ConfigReader& section) {
  if (section.has("default")) {
    if (auto state = fromName(section.json().at("default")))
      current_ = *state;
    else
      section.error("default", kNames);
  }
  if (!section.has("timeline")) return;
  const nlohmann::json& timeline = section.json().at("timeline");
  std::vector<std::pair<double, NetworkReachability>> steps;
  for (std::size_t i = 0; timeline.is_array() && i < timeline.size(); ++i) {
    const nlohmann::json& step = timeline[i];
    std::optional<NetworkReachability> state =
        step.is_object() && step.contains("state") ? fromName(step.at("state")) : std::nullopt;
    // A single bad step drops the whole list, and the timeline held before stays in force. A state
    // found here proves the step is an object, so its "at" can be looked up.
    if (!state || !step.contains("at") || !step.at("at").is_number()) {
      section.error("timeline[" + std::to_string(i) + "]",
                    std::string("expected {\"at\": seconds, \"state\": name}, ") + kNames);
      return;
    }
    steps.emplace_back(step.at("at").get<double>(), *state);
  }
  if (!timeline.is_array()) {
    section.error("timeline", "expected a list of {\"at\": seconds, \"state\": name}");
    return;
  }
  setTimeline(std::move(steps));
}

void SandboxReachability::set(NetworkReachability state) {
  context_->call("network", "set", {{"state", toString(state)}});
  current_ = state;
  setAt_ = context_->now();
}

void SandboxReachability::setTimeline(std::vector<std::pair<double, NetworkReachability>> steps) {
  // Steps may be given in any order; the query walks them by rising time, and steps with equal
  // times keep their given order.
  std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  timeline_ = std::move(steps);
}

NetworkReachability SandboxReachability::reachability() const {
  // The latest of: the last explicit set, the last timeline step that is due; a set made at the
  // time of a step comes after it.
  NetworkReachability state = current_;
  double since = setAt_;
  for (const auto& [at, step] : timeline_) {
    // With a set at 5 and steps at 3, 5 and 8, a query at 7 returns the set state and one at 8 the
    // last step. The strict comparison lets the first of several steps at the same time win.
    if (at <= context_->now() && at > since) {
      state = step;
      since = at;
    }
  }
  context_->call("network", "reachability", {{"result", toString(state)}});
  return state;
}

}  // namespace services

#pragma once
// Rules every trace of a run must keep, whatever was played (docs/trace.md has the records):
// - at most one full-screen advert open at a time (interstitial, rewarded, app-open, of either SDK);
// - no interstitial shown inside its cooldown (from the SDK start and from each interstitial close),
//   the cooldown being the one the ad controller says it applied;
// - nothing but rewarded adverts while ads are removed ("ADS_KEY" other than 1);
// - every rewarded show ends in exactly one of reward, cancel or show failure;
// - in a long session, interstitials keep coming (no stretch longer than a limit without one);
// - the store never holds a level or foe counter the game could not have reached.
// Fed record by record (a trace sink, or a trace file read back); `finish` judges the end.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace app {

class TraceInvariants {
 public:
  struct Options {
    // Seconds of real time with ads on that may pass, once an interstitial has shown, before the
    // next; none: not checked (short runs).
    std::optional<double> longestInterstitialGapSeconds;
  };

  TraceInvariants() : TraceInvariants(Options{}) {}
  explicit TraceInvariants(Options options);

  void add(const nlohmann::ordered_json& record);
  void finish();
  const std::vector<std::string>& violations() const { return violations_; }

 private:
  struct RewardedShow {
    std::string service;
    double at = 0.0;
    int grants = 0;
    bool closed = false;
    bool failed = false;
  };
  void violation(const nlohmann::ordered_json& record, const std::string& what);
  void sdk(const nlohmann::ordered_json& record);
  void store(const nlohmann::ordered_json& record);
  void interstitialDecision(const nlohmann::ordered_json& record);
  void endRewarded(const nlohmann::ordered_json* record);

  Options options_;
  std::vector<std::string> violations_;
  std::optional<std::string> openFullScreen_;  // what is showing
  std::optional<double> cooldownFrom_;         // SDK start or the last interstitial close
  std::optional<double> cooldownSeconds_;      // what the ad controller applied at its last request
  std::optional<double> lastInterstitial_;
  double lastReal_ = 0.0;
  double adsOnSince_ = 0.0;
  bool adsRemoved_ = false;
  std::optional<RewardedShow> rewarded_;
};

}  // namespace app

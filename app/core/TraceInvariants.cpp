/*
 * Reads trace records one at a time and collects a message for each broken rule about adverts,
 * rewards and stored counters. `add` sends a record by its kind to a handler, and the handlers
 * share state such as the open advert, the current rewarded show and the time ads came back on.
 * Records must come in time order, since each is judged against the state left by those before it.
 * `finish` comes last and judges what only the end of the trace can show.
 */
#include "app/core/TraceInvariants.h"

#include <fmt/format.h>

namespace app {

namespace {

// The size test must come first: for a string shorter than the tail the subtraction would wrap and
// `compare` would throw.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The full-screen formats by the name of their open, close and failure callbacks.
std::optional<std::string> fullScreenFormat(const std::string& service, const std::string& name) {
  if (service == "mediation") {
    if (name.rfind("interstitial", 0) == 0) return "mediation interstitial";
    if (name.rfind("rewarded", 0) == 0) return "mediation rewarded";
  } else if (service == "admob") {
    // The part before the dot is the format: "rewardedInterstitial.fullScreenContentOpened" gives
    // "admob rewardedInterstitial". Banners and names without a dot give none.
    const std::string format = name.substr(0, name.find('.'));
    if (format != "banner" && name.find('.') != std::string::npos) return "admob " + format;
  }
  return std::nullopt;
}

bool isOpen(const std::string& service, const std::string& name) {
  return service == "mediation" ? name == "interstitialOpened" || name == "rewardedOpened"
                                : endsWith(name, ".fullScreenContentOpened");
}
bool isEnd(const std::string& service, const std::string& name) {
  return service == "mediation"
             ? name == "interstitialClosed" || name == "rewardedClosed" || endsWith(name, "ShowFailed")
             : endsWith(name, ".fullScreenContentClosed") || endsWith(name, ".fullScreenContentFailed");
}

// Counters the game keeps and the least each can hold.
struct Counter {
  const char* key;
  int least;
};
constexpr Counter kCounters[] = {{"levelNo", 0}, {"levleNo_UI", 1}, {"defeatedFoes", 0}};

}  // namespace

TraceInvariants::TraceInvariants(Options options) : options_(options) {}

void TraceInvariants::violation(const nlohmann::ordered_json& record, const std::string& what) {
  violations_.push_back(
      fmt::format("frame {} (real {:.2f} s): {}", record.value("frame", 0), record.value("real", 0.0), what));
}

void TraceInvariants::add(const nlohmann::ordered_json& record) {
  // Kept before the dispatch, because `store` dates a switch of ads by it; a record without a time
  // leaves the last one standing.
  lastReal_ = record.value("real", lastReal_);
  const std::string kind = record.value("kind", "");
  if (kind == "sdk")
    sdk(record);
  else if (kind == "store")
    store(record);
  else if (kind == "analytics" && record.value("event", "") == "ad_interstitial")
    interstitialDecision(record);
  else if (kind == "cooldown" && record.value("advert", "") == "interstitial")
    cooldownSeconds_ = record.value("seconds", 0.0);
}

// The ad controller reports its decision to show an interstitial (it shows 1.5 s later); an SDK
// driven by hand makes none, and has no cooldown to keep.
void TraceInvariants::interstitialDecision(const nlohmann::ordered_json& record) {
  const double real = record.value("real", 0.0);
  // Judged once a cooldown length and its start are both known, with 0.05 s of slack: for 30 s
  // started at 100, a decision at 129.96 passes and one at 129.9 is reported.
  if (cooldownSeconds_ && cooldownFrom_ && real - *cooldownFrom_ < *cooldownSeconds_ - 0.05)
    violation(record, fmt::format("an interstitial decided {:.2f} s after its cooldown started ({} s)",
                                  real - *cooldownFrom_, *cooldownSeconds_));
}

void TraceInvariants::store(const nlohmann::ordered_json& record) {
  const std::string op = record.value("op", "");
  const std::string key = record.value("key", "");
  if (op == "deleteAll" || (op == "delete" && key == "ADS_KEY")) {
    // Only a change from removed to on moves this time, so deleting the key while ads are on does
    // not restart the interstitial gap.
    if (adsRemoved_) adsOnSince_ = lastReal_;
    adsRemoved_ = false;
    return;
  }
  if (op != "set" || !record.contains("value") || record["value"].value("type", "") != "int") return;
  const int v = record["value"]["value"].get<int>();
  if (key == "ADS_KEY") {
    if (adsRemoved_ && v == 1) adsOnSince_ = lastReal_;
    adsRemoved_ = v != 1;
  }
  // For example levelNo = -1 is reported and 0 passes, while levleNo_UI = 0 is reported.
  for (const Counter& c : kCounters)
    if (key == c.key && v < c.least)
      violation(record, fmt::format("the store holds {} = {}, below {}", key, v, c.least));
}

// Judges the tracked rewarded show and forgets it. `record` is the call that starts the next show,
// or null at the end of the trace, when a violation is dated by the show's own start, as frame 0.
// One reward together with a close passes.
void TraceInvariants::endRewarded(const nlohmann::ordered_json* record) {
  if (!rewarded_) return;
  const RewardedShow& r = *rewarded_;
  const nlohmann::ordered_json none = {{"frame", 0}, {"real", r.at}};
  const nlohmann::ordered_json& at = record ? *record : none;
  if (r.grants > 1) violation(at, fmt::format("a {} rewarded show granted its reward {} times", r.service, r.grants));
  if (r.failed && (r.grants > 0 || r.closed))
    violation(at, fmt::format("a {} rewarded show both failed and ended otherwise", r.service));
  // Only the next show can tell that one never ended; at the end of a trace it may still be open.
  if (record && !r.failed && !r.closed && r.grants == 0)
    violation(at, fmt::format("a {} rewarded show never ended before the next one", r.service));
  rewarded_.reset();
}

void TraceInvariants::sdk(const nlohmann::ordered_json& record) {
  const std::string service = record.value("service", "");
  const std::string name = record.value("name", "");
  const std::string type = record.value("type", "");
  const double real = record.value("real", 0.0);
  if (service != "mediation" && service != "admob") return;

  if (type == "call") {
    if (service == "mediation" && name == "init") cooldownFrom_ = real;
    const bool interstitial = (service == "mediation" && name == "showInterstitial") || name == "interstitial.show";
    const bool rewarded = (service == "mediation" && name == "showRewardedVideo") || name == "rewarded.show" ||
                          name == "rewardedInterstitial.show";
    const bool otherAdvert =
        (service == "mediation" && name == "displayBanner") || name == "banner.show" || name == "appOpen.show";
    if (adsRemoved_ && (interstitial || otherAdvert))
      violation(record, fmt::format("{} {} while ads are removed", service, name));
    if (interstitial) {
      // The gap counts from the later of the last interstitial and ads coming back: with a limit
      // of 600 s, a show at 100 and ads back at 500, a show at 1000 is 500 s in and passes. The
      // first interstitial has nothing to be measured from.
      if (options_.longestInterstitialGapSeconds && lastInterstitial_ &&
          real - std::max(*lastInterstitial_, adsOnSince_) > *options_.longestInterstitialGapSeconds)
        violation(record, fmt::format("{:.0f} s without an interstitial", real - *lastInterstitial_));
      lastInterstitial_ = real;
    }
    if (rewarded) {
      // The previous show is settled before its state is overwritten.
      endRewarded(&record);
      rewarded_ = RewardedShow{service, real};
    }
    return;
  }
  if (type != "callback") return;
  const std::optional<std::string> format = fullScreenFormat(service, name);
  if (format && isOpen(service, name)) {
    if (openFullScreen_) violation(record, fmt::format("{} opened while {} is showing", *format, *openFullScreen_));
    openFullScreen_ = *format;
  } else if (format && isEnd(service, name)) {
    // Only the end of the format held as open clears it, so a show of another format that fails
    // does not hide the one on screen.
    if (openFullScreen_ == format) openFullScreen_.reset();
  }
  if (service == "mediation" && name == "interstitialClosed") cooldownFrom_ = real;
  // The show stays tracked after it closes, so a reward that arrives after the close still counts
  // for it.
  if (rewarded_ && rewarded_->service == service) {
    if (name == "rewardedGranted" || name == "rewarded.userEarnedReward" ||
        name == "rewardedInterstitial.userEarnedReward")
      ++rewarded_->grants;
    else if (name == "rewardedClosed" || name == "rewarded.fullScreenContentClosed" ||
             name == "rewardedInterstitial.fullScreenContentClosed")
      rewarded_->closed = true;
    else if (name == "rewardedShowFailed" || name == "rewarded.fullScreenContentFailed" ||
             name == "rewardedInterstitial.fullScreenContentFailed")
      rewarded_->failed = true;
  }
}

void TraceInvariants::finish() {
  endRewarded(nullptr);
  // With ads removed no interstitial is due, so the last stretch is not judged.
  if (options_.longestInterstitialGapSeconds && lastInterstitial_ && !adsRemoved_ &&
      lastReal_ - std::max(*lastInterstitial_, adsOnSince_) > *options_.longestInterstitialGapSeconds)
    violation({{"frame", 0}, {"real", lastReal_}},
              fmt::format("the last {:.0f} s went without an interstitial", lastReal_ - *lastInterstitial_));
}

}  // namespace app

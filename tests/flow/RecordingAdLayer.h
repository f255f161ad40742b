/*
 * Replaces the game's ad layer for an engine so that flow tests run without real adverts.
 * Constructing it installs it, after which requests from the game end up as strings in calls and
 * remote reads are answered from two editable maps. An advert request never produces an outcome by
 * itself: the test calls payOut, noVideo or cancel, which run the handlers of subscribers whose
 * owners are still alive. Values the game reads at start have to be changed in the maps before
 * that.
 */
#pragma once
// Stands in for the ad controller and the remote data table: records each request by name, answers
// remote reads from a table the test sets, and raises rewarded outcomes when the test says so.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/AdLayer.h"

namespace flow_test {

class RecordingAdLayer final : public game::AdLayer {
 public:
  // The engine is kept by reference and used again in the destructor, so it must outlive this
  // object.
  explicit RecordingAdLayer(engine::Engine& eng) : eng_(eng) { install(eng_, this); }
  ~RecordingAdLayer() override { install(eng_, nullptr); }

  std::vector<std::string> calls;
  using Entry = plugin::RemoteEntry;
  std::map<Entry, bool> booleans{{Entry::InterstitialAfterLevel, true},
                                 {Entry::Banner, true},
                                 {Entry::AppOpen, true},
                                 {Entry::RewardedSkip, true}};
  std::map<Entry, int> numbers{
      {Entry::InterstitialLevel, 3}, {Entry::BannerLoop, 4}, {Entry::InterstitialCooldown, 30}};

  int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  void payOut() { raise(&Outcomes::gaveReward); }
  void noVideo() { raise(&Outcomes::noRewardedVideo); }
  void cancel() { raise(&Outcomes::cancelRewardedAd); }
  // Entries are not removed when their owner goes away, so the expired ones are left out of the
  // count.
  std::size_t subscribers() const {
    return static_cast<std::size_t>(std::count_if(subscribers_.begin(), subscribers_.end(),
                                                  [](const Subscriber& s) { return !s.owner.expired(); }));
  }

  void ShowBannerAd() override { calls.push_back("ShowBannerAd(BANNER)"); }
  void ShowInterstitial() override { calls.push_back("ShowAd(INTERSTITIAL)"); }
  void ShowRewarded() override { calls.push_back("ShowAd(REWARDED)"); }
  void PromptRateMenu() override { calls.push_back("PromptRateMenu"); }
  void ResetInterstitialTime() override { calls.push_back("ResetInterstitialTime"); }
  void disableAds(engine::Engine&) override { calls.push_back("disableAds"); }
  void showRateDialog() override { calls.push_back("showRateMenu"); }
  // An entry absent from the map reads as false, or as 0 for numbers, because operator[] inserts a
  // default value.
  bool remoteBoolean(const plugin::RemoteValue<bool>& value) override { return booleans[value.entry]; }
  int remoteNumber(const plugin::RemoteValue<int>& value) override { return numbers[value.entry]; }
  void subscribe(std::weak_ptr<const void> owner, Outcomes outcomes) override {
    subscribers_.push_back({std::move(owner), std::move(outcomes)});
  }

 private:
  // Takes a pointer to the outcome's member so that three outcomes share one loop. Handlers are
  // copied out before any runs, so one that subscribes meanwhile cannot invalidate the iteration,
  // and the newcomer does not hear the current outcome.
  void raise(std::function<void()> Outcomes::*which) {
    std::vector<std::function<void()>> handlers;
    for (const Subscriber& s : subscribers_)
      if (!s.owner.expired() && s.outcomes.*which) handlers.push_back(s.outcomes.*which);
    for (auto& handler : handlers) handler();
  }
  struct Subscriber {
    std::weak_ptr<const void> owner;
    Outcomes outcomes;
  };
  engine::Engine& eng_;
  std::vector<Subscriber> subscribers_;
};

}  // namespace flow_test

#pragma once
// What the advert SDKs have been asked and have answered this session, read off the trace's SDK
// records as they come: per format and network (the mediation SDK's interstitial, rewarded video
// and banner; AdMob's interstitial, rewarded, app-open and banner) its state, ad unit, last error,
// loads, shows and revenue; when the interstitial cooldown last started; when an app-open advert
// last loaded; the remote fetches. It only watches: the ad inspector draws it.
//
//   AdTraffic traffic;
//   engine.trace().addSink([&](const nlohmann::ordered_json& r) { traffic.add(r); });
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace game {

class AdTraffic {
 public:
  enum class State { Idle, Loading, Ready, Showing, Failed };

  struct Channel {
    std::string network;  // "mediation" or "admob"
    std::string format;   // "interstitial", "rewarded", "appOpen", "banner"
    State state = State::Idle;
    std::string adUnit;     // the last one asked for (AdMob: which tier)
    std::string lastError;  // the last load or show failure, as the SDK worded it
    double stateSince = 0;  // real seconds
    int loads = 0;
    int failures = 0;
    int shows = 0;
    double revenue = 0;  // USD
  };

  // The channels in the order the inspector lists them.
  static const std::vector<std::pair<std::string, std::string>>& channelNames();

  AdTraffic();
  void add(const nlohmann::ordered_json& record);

  const Channel& channel(const std::string& network, const std::string& format) const;
  const std::vector<Channel>& channels() const { return channels_; }
  // The mediation SDK's start or the last interstitial close (real seconds): the cooldown counts from it.
  std::optional<double> cooldownFrom() const { return cooldownFrom_; }
  std::optional<double> appOpenLoadedAt() const { return appOpenLoadedAt_; }
  std::optional<double> lastFetchAt() const { return lastFetchAt_; }
  // When the game last read the fetched values to write them into its table.
  std::optional<double> lastAppliedAt() const { return lastAppliedAt_; }
  // The values the last fetch delivered, as the game read them from the service.
  const nlohmann::json& fetchedValues() const { return fetchedValues_; }
  double now() const { return now_; }

 private:
  Channel* find(const std::string& network, const std::string& format);
  void mediation(const std::string& type, const std::string& name, const nlohmann::json& args, double real);
  void admob(const std::string& type, const std::string& name, const nlohmann::json& args, double real);
  void set(Channel& c, State s, double real);

  std::vector<Channel> channels_;
  std::optional<double> cooldownFrom_;
  std::optional<double> appOpenLoadedAt_;
  std::optional<double> lastFetchAt_;
  std::optional<double> lastAppliedAt_;
  nlohmann::json fetchedValues_ = nlohmann::json::object();
  double now_ = 0;
};

const char* toString(AdTraffic::State state);

}  // namespace game

#pragma once
// A sweep: the remote values, device profiles, session lengths and sandbox fill rates and prices to
// try, and how many bot sessions to play for each combination. Read from a JSON file
// (docs/liveops.md); every value given as a list is swept, and the variants are every combination
// of the swept values, in the order the file names them. Each session of each variant is one
// independent job: job k plays variant k / sessions with the seed `seed + k % sessions`, so every
// variant meets the same seeds.
//
//   std::string error;
//   auto sweep = sim::Sweep::read("cooldown.json", error);   // none: error says what is wrong
//   std::string script = sweep->sessionScript(17);           // job 17 as a scenario
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The advert formats whose fill rate and price a sweep can set.
inline const std::vector<std::string>& adFormats() {
  static const std::vector<std::string> formats{"interstitial", "rewarded", "appOpen", "banner"};
  return formats;
}

struct Variant {
  // The swept settings of this variant, as "remote.interstitial_cooldown" -> 15, in the sweep's order.
  nlohmann::ordered_json swept = nlohmann::ordered_json::object();
  // Everything one session of it is played with: remote values, device, fill, price, minutes.
  nlohmann::ordered_json settings;
  std::string label;  // "interstitial_cooldown=15", or "all" when nothing is swept
};

class Sweep {
 public:
  static std::optional<Sweep> read(const std::string& file, std::string& error);
  static std::optional<Sweep> parse(const nlohmann::ordered_json& document, std::string& error);

  const std::string& name() const { return name_; }
  int sessions() const { return sessions_; }
  std::uint64_t seed() const { return seed_; }
  int fps() const { return fps_; }
  const std::vector<Variant>& variants() const { return variants_; }
  // The names of the swept settings ("remote.interstitial_cooldown", ...), in the sweep's order.
  const std::vector<std::string>& sweptKeys() const { return sweptKeys_; }

  int jobCount() const { return static_cast<int>(variants_.size()) * sessions_; }
  int variantOf(int job) const { return job / sessions_; }
  std::uint64_t seedOf(int job) const { return seed_ + static_cast<std::uint64_t>(job % sessions_); }
  double sessionSeconds(int job) const;
  // The job as a scenario (docs/scenarios.md): options, the world, launch, the bot, the session's
  // length of play, quit.
  std::string sessionScript(int job) const;

 private:
  std::string name_;
  int sessions_ = 1;
  std::uint64_t seed_ = 1;
  int fps_ = 60;
  std::vector<std::string> sweptKeys_;
  std::vector<Variant> variants_;
};

}  // namespace sim

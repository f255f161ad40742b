#pragma once
// What one bot session did, read from its trace: the full-screen adverts that opened (by format,
// either SDK), when the first came, the gaps between them, the levels cleared, the revenue the
// sandbox prices paid, and the trace rules it broke.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct SessionFigures {
  double seconds = 0.0;  // real seconds played, from the launch to the end
  int interstitials = 0;
  int rewarded = 0;
  int appOpens = 0;
  std::optional<double> firstFullScreen;    // seconds from the launch to the first full-screen advert
  std::vector<double> fullScreenGaps;       // seconds between one full-screen advert opening and the next
  int levels = 0;                           // levels cleared
  double revenue = 0.0;                     // USD, every impression the sandboxes priced (banners too)
  std::vector<std::string> ruleViolations;  // trace rules broken (docs/trace.md)

  double perHour(int count) const { return seconds > 0 ? count * 3600.0 / seconds : 0.0; }

  // Reads the records of a whole run, in order.
  static SessionFigures of(const std::vector<nlohmann::ordered_json>& records);

  nlohmann::ordered_json toJson() const;
  static std::optional<SessionFigures> fromJson(const nlohmann::ordered_json& json, std::string& error);
};

}  // namespace sim

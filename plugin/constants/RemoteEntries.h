#pragma once
// The remote data table's entries, by position: the start scene lists the first eight in this
// order with these names and types, the analysis manager appends the two documents, and every
// reader finds its switch through `RemoteEntry` (docs/remote-config.md explains each one).
#include <array>
#include <cstddef>

namespace plugin {

enum class RemoteEntry : std::size_t {
  InterstitialAfterLevel = 0,
  Banner = 1,
  AppOpen = 2,
  InterstitialLevel = 3,
  LoopNo = 4,
  BannerLoop = 5,
  RewardedSkip = 6,
  InterstitialCooldown = 7,
  DeviceSettings = 8,  // appended at start-up
  LowEndDevices = 9,   // appended at start-up
};

struct RemoteEntryInfo {
  const char* name;  // a server key reaches the entry whose name contains it
  const char* type;  // "BOOLEAN", "NUMBER", "JSON"
};

inline constexpr std::array<RemoteEntryInfo, 10> kRemoteEntries{{
    {"interstitial_after_level", "BOOLEAN"},
    {"banner_enabled", "BOOLEAN"},
    {"app_open", "BOOLEAN"},
    {"interstitial_level", "NUMBER"},
    {"loop_no", "NUMBER"},
    {"banner_loop", "NUMBER"},
    {"rewarded_skip", "BOOLEAN"},
    {"interstitial_cooldown", "NUMBER"},
    {"Device_Settings", "JSON"},
    {"LowEndDevices", "JSON"},
}};

constexpr std::size_t position(RemoteEntry entry) { return static_cast<std::size_t>(entry); }
constexpr const RemoteEntryInfo& info(RemoteEntry entry) { return kRemoteEntries[position(entry)]; }

}  // namespace plugin

#pragma once
// The remote data table's values, each declared once: its position, name, type and the value a
// reader gets while no table is there. The start scene lists the first eight in this order with
// these names and types (checked when the scene loads), the analysis manager appends the two
// documents, and every reader asks for a typed value (docs/remote-config.md explains each one):
//
//   const bool on = table.value(remote::Banner);   // remote::Banner is a RemoteValue<bool>
//
// Reading a switch as a number, or a number as a switch, does not compile.
#include <array>
#include <cstddef>
#include <string_view>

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

// The type of a JSON document entry (its text).
struct RemoteJson {
  const char* text;
};

template <class T>
struct RemoteValue {
  RemoteEntry entry;
  const char* name;  // a server key reaches the entry whose name contains it
  T fallback;
};

namespace remote {
inline constexpr RemoteValue<bool> InterstitialAfterLevel{RemoteEntry::InterstitialAfterLevel,
                                                          "interstitial_after_level", true};
inline constexpr RemoteValue<bool> Banner{RemoteEntry::Banner, "banner_enabled", true};
inline constexpr RemoteValue<bool> AppOpen{RemoteEntry::AppOpen, "app_open", true};
inline constexpr RemoteValue<int> InterstitialLevel{RemoteEntry::InterstitialLevel, "interstitial_level", 3};
inline constexpr RemoteValue<int> LoopNo{RemoteEntry::LoopNo, "loop_no", 1};
inline constexpr RemoteValue<int> BannerLoop{RemoteEntry::BannerLoop, "banner_loop", 4};
inline constexpr RemoteValue<bool> RewardedSkip{RemoteEntry::RewardedSkip, "rewarded_skip", true};
inline constexpr RemoteValue<int> InterstitialCooldown{RemoteEntry::InterstitialCooldown, "interstitial_cooldown", 30};
inline constexpr RemoteValue<RemoteJson> DeviceSettings{RemoteEntry::DeviceSettings, "Device_Settings", {""}};
inline constexpr RemoteValue<RemoteJson> LowEndDevices{RemoteEntry::LowEndDevices, "LowEndDevices", {""}};
}  // namespace remote

// The table's type name of a value type: "BOOLEAN", "NUMBER", "JSON".
constexpr const char* remoteTypeName(const RemoteValue<bool>&) { return "BOOLEAN"; }
constexpr const char* remoteTypeName(const RemoteValue<int>&) { return "NUMBER"; }
constexpr const char* remoteTypeName(const RemoteValue<RemoteJson>&) { return "JSON"; }

struct RemoteEntryInfo {
  const char* name;
  const char* type;
};

namespace detail {
template <class T>
constexpr RemoteEntryInfo infoOf(const RemoteValue<T>& v) {
  return {v.name, remoteTypeName(v)};
}
}  // namespace detail

// Every entry by position, as the declarations above give it.
inline constexpr std::array<RemoteEntryInfo, 10> kRemoteEntries{{
    detail::infoOf(remote::InterstitialAfterLevel),
    detail::infoOf(remote::Banner),
    detail::infoOf(remote::AppOpen),
    detail::infoOf(remote::InterstitialLevel),
    detail::infoOf(remote::LoopNo),
    detail::infoOf(remote::BannerLoop),
    detail::infoOf(remote::RewardedSkip),
    detail::infoOf(remote::InterstitialCooldown),
    detail::infoOf(remote::DeviceSettings),
    detail::infoOf(remote::LowEndDevices),
}};

constexpr std::size_t position(RemoteEntry entry) { return static_cast<std::size_t>(entry); }
constexpr const RemoteEntryInfo& info(RemoteEntry entry) { return kRemoteEntries[position(entry)]; }

// Each declaration sits at its own position.
static_assert([] {
  const RemoteEntry order[] = {remote::InterstitialAfterLevel.entry,
                               remote::Banner.entry,
                               remote::AppOpen.entry,
                               remote::InterstitialLevel.entry,
                               remote::LoopNo.entry,
                               remote::BannerLoop.entry,
                               remote::RewardedSkip.entry,
                               remote::InterstitialCooldown.entry,
                               remote::DeviceSettings.entry,
                               remote::LowEndDevices.entry};
  for (std::size_t i = 0; i < std::size(order); ++i)
    if (position(order[i]) != i) return false;
  return true;
}());

}  // namespace plugin

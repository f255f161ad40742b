#pragma once
// Every fixed key the game and the ad layer keep in the store, declared once. Keys made at run
// time are built from these prefixes: a weapon's unlock flag is stored under its `weaponID`, the
// adverts watched toward it under kWatchedAdPrefix + `weaponID`, the revenue total of an advert
// format under kRevenueCachePrefix + format.
#include "engine/core/StoreKey.h"

namespace plugin::keys {

// The game's progress.
inline constexpr engine::StoreKey<int> levelNo{"levelNo"};        // catalogue position of the level to build
inline constexpr engine::StoreKey<int> levleNo_UI{"levleNo_UI"};  // the level number shown
inline constexpr engine::StoreKey<int> currentWeaponIndex{"currentWeaponIndex"};
inline constexpr engine::StoreKey<int> defeatedFoes{"defeatedFoes"};
inline constexpr const char* kWatchedAdPrefix = "watchedAd_";

// The player's settings: 1 on, 0 off; a missing key reads as on.
inline constexpr engine::StoreKey<int> soundOn{"soundOn"};
inline constexpr engine::StoreKey<int> musicOn{"musicOn"};
inline constexpr engine::StoreKey<int> vibrationOn{"vibrationOn"};

// App-open adverts: allowed once the player is past the remote level threshold, and the launcher's
// own switch from the remote table.
inline constexpr engine::StoreKey<int> AppOpencheck_{"AppOpencheck_"};
inline constexpr engine::StoreKey<int> showAppOpen{"showAppOpen"};

// The ad layer's persisted flags.
inline constexpr engine::StoreKey<int> ADS_KEY{"ADS_KEY"};          // 1 while adverts are shown
inline constexpr engine::StoreKey<int> RATE_KEY{"RATE_KEY"};        // 1 until the player has rated
inline constexpr engine::StoreKey<int> GameSession{"GameSession"};  // launches counted
inline constexpr engine::StoreKey<int> CP_Menu{"CP_Menu"};
inline constexpr const char* kRevenueCachePrefix = "tROAS";
inline constexpr engine::StoreKey<int> GoogleAppTracking{"GoogleAppTracking"};  // 1 once the consent form was completed

}  // namespace plugin::keys

/*
 * Fills the ad identifiers from the "ads" settings section and checks the form of each. Values are
 * read first and checked afterwards, so a malformed id is both stored and reported, and one bad
 * value does not stop the reading of the rest. Absent keys stay empty without an error.
 */
#include "services/deployment/DeploymentIds.h"

#include <algorithm>
#include <cctype>

#include "services/admob/AdmobTypes.h"

namespace services {

// The unsigned char parameter matters: std::isdigit is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
bool isWellFormedAppKey(const std::string& key) {
  return key.size() == 9 &&
         std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'z'); });
}

bool isWellFormedTestDeviceId(const std::string& id) {
  return id == "SIMULATOR" || (id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
                                 return std::isdigit(c) || (c >= 'A' && c <= 'F');
                               }));
}

namespace {

// The check needs the key to be present, because an absent one leaves the target empty and would
// otherwise be reported as malformed.
void readUnitId(const ConfigReader& reader, const std::string& key, std::string& target) {
  reader.read(key, target);
  if (reader.has(key) && !isWellFormedAdUnitId(target))
    reader.error(key, "\"" + target + "\" is not of the form ca-app-pub-<16 digits>/<10 digits>");
}

void readTiers(const ConfigReader& reader, const std::string& key, std::array<std::string, 3>& target) {
  std::vector<std::string> tiers;
  reader.read(key, tiers);
  if (!reader.has(key)) return;
  // A list of 2 or 4 ids is not copied even in part, so the target keeps its three empty strings
  // and each index below is valid in both containers.
  if (tiers.size() != target.size()) {
    reader.error(key, "expected a list of 3 ad-unit ids");
    return;
  }
  for (std::size_t i = 0; i < target.size(); ++i) {
    target[i] = tiers[i];
    // Errors name the position counted from 0: a bad second id is reported under
    // "rewardedTierIds[1]".
    if (!isWellFormedAdUnitId(tiers[i]))
      reader.error(key + "[" + std::to_string(i) + "]",
                   "\"" + tiers[i] + "\" is not of the form ca-app-pub-<16 digits>/<10 digits>");
  }
}

}  // namespace

DeploymentIds DeploymentIds::fromSettings(const nlohmann::json& adsSection, ConfigErrors& errors) {
  DeploymentIds ids;
  const ConfigReader ads(adsSection, "ads", errors);
  ads.read("appKey", ids.appKey);
  if (ads.has("appKey") && !isWellFormedAppKey(ids.appKey))
    ads.error("appKey", "\"" + ids.appKey + "\" is not 9 lower-case letters or digits");
  const ConfigReader admob = ads.child("admob");
  readUnitId(admob, "interstitialId", ids.admobInterstitialId);
  readTiers(admob, "rewardedTierIds", ids.admobRewardedTierIds);
  readUnitId(admob, "bannerId", ids.admobBannerId);
  readTiers(admob, "appOpenTierIds", ids.appOpenTierIds);
  admob.read("testDeviceIds", ids.testDeviceIds);
  for (const std::string& id : ids.testDeviceIds) {
    if (!isWellFormedTestDeviceId(id))
      admob.error("testDeviceIds", "\"" + id + "\" is neither SIMULATOR nor 32 upper-case hexadecimal digits");
  }
  return ids;
}

}  // namespace services

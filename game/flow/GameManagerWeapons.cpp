// GameManager: the weapon catalogue, building the selected weapon, the weapon menu and the weapon offer.
#include <array>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/RenderSettings.h"
#include "game/arm/ArmController.h"
#include "game/flow/AdLayer.h"
#include "game/flow/FlowServices.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameRoles.h"
#include "game/flow/PluginCallbackManager.h"
#include "game/flow/WeaponData.h"
#include "plugin/constants/StoreKeys.h"

namespace game {

namespace {
const engine::Vec3 kWeaponPosition{0.0f, 1.21f, -10.0f};

void setActive(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->setActive(active);
}
}  // namespace

engine::Material& GameManager::skyMaterial() { return engine::RenderSettings::skyboxMaterial(engine()); }

void GameManager::ChangePunch(bool preview, int index) {
  if (currentPunch) takeAway(*currentPunch);
  currentPunch = nullptr;
  if (!preview) index = engine::read(engine().store(), plugin::keys::currentWeaponIndex, 0);
  if (index < 0 || index >= static_cast<int>(punchesVariations.size()) || !punchesVariations[index]) {
    // A stored selection from a build with more weapons: fall back to the first one.
    engine::log::warning("weapon " + std::to_string(index) + " is not in the catalogue of " +
                         std::to_string(punchesVariations.size()) + " weapons; building weapon 0");
    index = 0;
    if (punchesVariations.empty() || !punchesVariations[0]) return;
  }
  currentPunchIndex = index;
  const engine::Object& weaponTemplate = punchesVariations[index]->object();
  engine::Object& weapon =
      engine().templates().instantiate(weaponTemplate, kWeaponPosition, weaponTemplate.transform().rotation());
  currentPunch = &weapon;

  WeaponData* data = weapon.getComponent<WeaponData>();
  if (data && data->controller) data->controller->previewMode = preview;
  const bool custom = data && data->customEnvironment;
  const engine::Color sky = custom ? data->skyColor : defaultSkyColor;
  const engine::Color floor = custom ? data->floorColor : defaultFloorColor;
  SetMatrialValueOvertime(floorMat, "_Color", floor);
  SetMatrialValueOvertime(&skyMaterial(), "_SkyColor", sky);
  lookTarget = weapon.child(0);
  frameLevel();
}

int GameManager::Selectweapon() {
  std::array<std::vector<int>, 3> byPriority;  // Premium, Good, Average
  for (int i = 0; i < static_cast<int>(punchesVariations.size()); ++i) {
    const WeaponData* weapon = punchesVariations[i].get();
    if (!weapon || engine().store().getInt(weapon->weaponID, 0) == 1) continue;
    const int priority = static_cast<int>(weapon->weaponPriority);
    if (priority >= 0 && priority < 3) byPriority[priority].push_back(i);
  }
  for (const std::vector<int>& list : byPriority)
    if (!list.empty()) return list[engine().random().range(0, static_cast<int>(list.size()))];
  return -1;
}

bool GameManager::IsItemUnlocked(const std::string& id) const { return engine().store().getInt(id, 0) == 1; }

void GameManager::OpenWeaponsMenu() {
  if (!weaponsMenu) {
    engine::log::error("GameManager: no weapon menu template");
    return;
  }
  engine().templates().instantiate(*weaponsMenu);
  if (currentPunch) takeAway(*currentPunch);
  currentPunch = nullptr;
  setActive(mainMenu, false);
}

engine::Routine GameManager::StartPreviewPunch() {
  co_await engine::WaitSeconds{1.0f};
  setActive(previewMenu, true);
  setActive(mainMenu, false);
  ChangePunch(true, _previewIndex);
}

void GameManager::UnlockPunchBtn() {
  PluginCallbackManager::shared(engine()).reward = &PluginCallbackManager::UnlockWeaponPopup;
  PluginCallbackManager::shared(engine()).extraScripts = this;
  peer(roles::kAdLayer).ShowRewarded();
}

void GameManager::_UnlockPunch() {
  engine::Store& store = engine().store();
  engine::write(store, plugin::keys::currentWeaponIndex, _previewIndex);
  const WeaponData* built = currentPunch ? currentPunch->getComponent<WeaponData>() : nullptr;
  if (built) {
    store.setInt(built->weaponID, 1);
    flow::logEvent(engine(), "Weapon", {{"Unlocked_Popup", built->weaponID}});
  }
  ClosePreview();
}

void GameManager::ClosePreview() {
  // An offer closed before its second step would otherwise open over the next level.
  stopRoutine(previewRoutine_);
  peer(roles::kAdLayer).ShowInterstitial();
  setActive(previewMenu, false);
  setActive(mainMenu, true);
  _previewLevel = false;
  offerLevelPending_ = false;
  ChangePunch(false, 0);
  StartNextLevel();
}

bool GameManager::OfferWeapon() {
  const int offered = Selectweapon();
  if (offered < 0) return false;
  _previewIndex = offered;
  // The offered weapon punches by itself over the preview level, so its hits advance no counters.
  // The mode starts with the next build: the level now on screen still counts (a second end of a
  // level that has just ended advances the counters like any other).
  offerLevelPending_ = static_cast<bool>(previewLevelObj);
  stopRoutine(previewRoutine_);
  previewRoutine_ = startRoutine(StartPreviewPunch());
  return true;
}

void GameManager::completedLevelsForOffer() {
  // Not while the weapon menu or an offer is open: both hide the main overlay.
  if (previewOfferEvery <= 0 || _previewLevel || offerLevelPending_ || (mainMenu && !mainMenu->activeSelf())) return;
  if (++levelsSinceOffer_ < previewOfferEvery) return;
  levelsSinceOffer_ = 0;
  OfferWeapon();
}

}  // namespace game

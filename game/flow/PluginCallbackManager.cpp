/*
 * Routes the ad layer's outcomes to the game. OnEnable() subscribes a set of callbacks tied to a
 * lifetime token and OnDisable() drops that token. On payout GaveReward() runs the function stored
 * in the engine-wide Shared state, and the reward functions find the object they act on there too.
 * A requester therefore has to fill in both the function and its target before the advert pays
 * out.
 */
#include "game/flow/PluginCallbackManager.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/flow/FlowServices.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameRoles.h"
#include "game/flow/WeaponSelectionMenu.h"
#include "plugin/constants/StoreKeys.h"

namespace game {

ENGINE_COMPONENT(PluginCallbackManager)

void PluginCallbackManager::roles(engine::Roles& needs) { needs.need(roles::kAdLayer); }

// Kept per engine rather than in a static variable, so two engines in one process don't share a
// pending reward.
PluginCallbackManager::Shared& PluginCallbackManager::shared(engine::Engine& engine) {
  return engine::stateOf<Shared>(engine);
}

namespace {
// The stored target, when it is still alive and of the type the reward expects.
template <class T>
T* rewardTarget(engine::Engine& engine, const char* reward) {
  // The cast gives null for an empty target as well as for one of another type, so a single test
  // covers both. The rewards return on null before logging their event, so only rewards that were
  // carried out are counted.
  T* target = dynamic_cast<T*>(PluginCallbackManager::shared(engine).extraScripts.get());
  if (!target) engine::log::warning(std::string(reward) + ": its target is gone; no reward");
  return target;
}
}  // namespace

void PluginCallbackManager::operations(engine::Operations<PluginCallbackManager>& ops) {
  ops.add("StaticAdClosed", &PluginCallbackManager::StaticAdClosed);
  ops.add("VideoAdClosed", &PluginCallbackManager::VideoAdClosed);
  ops.add("LoadScene", &PluginCallbackManager::LoadScene);
}

void PluginCallbackManager::OnEnable() {
  AdLayer::Outcomes outcomes;
  outcomes.gaveReward = [this] { GaveReward(); };
  outcomes.noRewardedVideo = [this] { NoRewardedVideo(); };
  outcomes.cancelRewardedAd = [this] { CancelRewardedAd(); };
  outcomes.reviewDialog = [this] { promptReviewDialog(); };
  outcomes.bannerLoadingSuccessful = [this] { BannerAdLoadingSuccessful(); };
  outcomes.bannerLoadingFailed = [this] { BannerAdFailedToLoad(); };
  outcomes.nativeBannerLoadingFailed = [this] { NativeBannerAdFailedToLoad(); };
  // This runs while the scene is built, before its roles are checked: a missing layer is reported
  // by that check (and the start stops), so here it only means there is nothing to subscribe to.
  AdLayer* layer = peerIfAny(roles::kAdLayer);
  if (!layer) return;
  // The callbacks hold a bare `this`, so they must not outlive the enabled state. The token's
  // value is never read, only its lifetime matters, and each enabling makes a new one.
  enabledLife_ = std::make_shared<char>(0);
  layer->subscribe(enabledLife_, std::move(outcomes));
}

void PluginCallbackManager::OnDisable() { enabledLife_.reset(); }

void PluginCallbackManager::GaveReward() {
  // Copied out first, so the pointer tested is the one called even if the reward stores another in
  // the shared state.
  const Reward reward = shared(engine()).reward;
  if (!reward) {
    engine::log::info("reward paid out with no reward stored; nothing to do");
    return;
  }
  reward(engine());
}

void PluginCallbackManager::SkipLevelReward(engine::Engine& engine) {
  GameManager* manager = rewardTarget<GameManager>(engine, "SkipLevelReward");
  if (!manager) return;
  manager->EndLevel(0.0f, true);
  flow::logEvent(engine, "RA_SkipLevel");
  // Read after EndLevel(), so this is the level number the store holds once the level has ended,
  // less one: 8 in the store logs 7, and a store without the key logs 0.
  const int skipped = engine::read(engine.store(), plugin::keys::levelNo, 1) - 1;
  flow::logEvent(engine, "Levels", {{"Skipped", static_cast<std::int64_t>(skipped)}});
}

void PluginCallbackManager::UnlockWeaponPopup(engine::Engine& engine) {
  GameManager* manager = rewardTarget<GameManager>(engine, "UnlockWeaponPopup");
  if (!manager) return;
  manager->_UnlockPunch();
  flow::logEvent(engine, "RA_PopupWeapon");
}

void PluginCallbackManager::UnlockWeapon(engine::Engine& engine) {
  WeaponSelectionMenu* menu = rewardTarget<WeaponSelectionMenu>(engine, "UnlockWeapon");
  if (!menu) return;
  menu->_UnlockWeapon();
  flow::logEvent(engine, "RA_WeaponUnlock");
}

void PluginCallbackManager::NoRewardedVideo() {
  engine::log::info("No Rewarded Video");
  GameManager::ShowAlertMessage(engine(), "No Video Available");
}

void PluginCallbackManager::promptReviewDialog() {
  engine::log::info("Rate event called");
  peer(roles::kAdLayer).showRateDialog();
}

// The banner and ad-closed handlers only write to the log. The two ad-closed ones are not among
// the subscribed outcomes; they are reached as named operations.
void PluginCallbackManager::BannerAdLoadingSuccessful() { engine::log::info("banner load successful"); }
void PluginCallbackManager::BannerAdFailedToLoad() { engine::log::info("banner failed to load"); }
void PluginCallbackManager::NativeBannerAdFailedToLoad() { engine::log::info("native banner failed to load"); }
void PluginCallbackManager::StaticAdClosed() { engine::log::info("static ad closed"); }
void PluginCallbackManager::VideoAdClosed() { engine::log::info("video ad closed"); }

void PluginCallbackManager::LoadScene() {
  engine::log::info("Scene Loading");
  // Goes by build order, not by name: from scene 0 it loads scene 1, so reordering the scenes
  // changes where this leads.
  engine().scenes().load(engine().scenes().activeBuildIndex() + 1);
}

}  // namespace game

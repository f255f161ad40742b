#pragma once
// The game's side of the rewarded-advert interface: just before asking for a rewarded advert the
// requester stores what to run on payout (`reward`) and on which object (`extraScripts`); while this
// component is enabled it listens to the ad layer's outcomes and runs the stored reward on payout.
// The pair belongs to the engine, not to a router: a reward stored while no router is enabled still
// runs if one is enabled when the advert pays out. It is overwritten by each request and never cleared.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/AdLayer.h"

namespace game {

class PluginCallbackManager : public engine::Component {
 public:
  using Reward = void (*)(engine::Engine& engine);

  // The pending reward of one engine: made when the engine first asks and gone with it.
  struct Shared {
    engine::Ref<engine::Component> extraScripts;
    Reward reward = nullptr;
  };
  static Shared& shared(engine::Engine& engine);

  static void operations(engine::Operations<PluginCallbackManager>& ops);
  // The ad layer: the rewarded outcomes it routes and the rating prompt.
  static void roles(engine::Roles& needs);

  void OnEnable() override;
  void OnDisable() override;

  // The three rewards, acting on `extraScripts`.
  static void SkipLevelReward(engine::Engine& engine);
  static void UnlockWeaponPopup(engine::Engine& engine);
  static void UnlockWeapon(engine::Engine& engine);

  void GaveReward();
  void NoRewardedVideo();
  void CancelRewardedAd() {}
  void promptReviewDialog();
  void BannerAdLoadingSuccessful();
  void BannerAdFailedToLoad();
  void NativeBannerAdFailedToLoad();
  void StaticAdClosed();
  void VideoAdClosed();
  void LoadScene();

 private:
  // Lives while the component is enabled: the outcomes it subscribed end with it.
  std::shared_ptr<char> enabledLife_;
};

}  // namespace game

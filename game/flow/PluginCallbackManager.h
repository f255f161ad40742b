#pragma once
// The game's side of the rewarded-advert interface: just before asking for a rewarded advert the
// requester stores what to run on payout (`reward`) and on which object (`extraScripts`); while this
// component is enabled it listens to the ad layer's outcomes and runs the stored reward on payout.
// The pair is static: a reward stored while no router is enabled still runs if one is enabled when
// the advert pays out. It is overwritten by each request and never cleared.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/AdLayer.h"

namespace game {

class PluginCallbackManager : public engine::Component {
 public:
  using Reward = void (*)();

  static engine::Ref<engine::Component> extraScripts;
  static Reward reward;
  static void resetStatics();

  static void operations(engine::Operations<PluginCallbackManager>& ops);

  void OnEnable() override;
  void OnDisable() override;

  // The three rewards, acting on `extraScripts`.
  static void SkipLevelReward();
  static void UnlockWeaponPopup();
  static void UnlockWeapon();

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
  AdLayer::Subscription subscription_ = 0;
  bool subscribed_ = false;
};

}  // namespace game

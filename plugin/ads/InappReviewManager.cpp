/*
 * Runs the store's review prompt as two chained asynchronous steps in one routine: a request that
 * yields the review info, then a launch that consumes it. The public entry only starts the routine
 * and returns, so its caller learns nothing of the outcome.
 */
#include "plugin/ads/InappReviewManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/review/InAppReview.h"

namespace plugin {

ENGINE_COMPONENT(InappReviewManager)

void InappReviewManager::roles(engine::Roles& needs) { needs.need(roles::kPlatformServices); }

namespace {

constexpr float kRequestDelayRealSeconds = 0.1f;

}  // namespace

void InappReviewManager::operations(engine::Operations<InappReviewManager>& ops) {
  ops.add("showRateMenu", &InappReviewManager::showRateMenu);
}

void InappReviewManager::showRateMenu() { startRoutine(requireRate()); }

engine::Routine InappReviewManager::requireRate() {
  // Real seconds pass even at time scale 0, which the star dialog still has in force when it calls
  // showRateMenu.
  co_await engine::WaitRealSeconds{kRequestDelayRealSeconds};
  services::InAppReview& review = peer(roles::kPlatformServices).review();
  // Waits are named before they are awaited: see WaitUntil.
  const services::AsyncPtr<services::ReviewInfo> request = review.requestReviewFlow();
  engine::WaitUntil requested{[request] { return request->isDone(); }};
  co_await requested;
  // Being done does not mean having succeeded: the result is read only from a completed request,
  // otherwise the routine ends here.
  if (!request->isCompleted()) co_return;
  const services::AsyncPtr<services::Done> launch = review.launchReviewFlow(request->result());
  engine::WaitUntil launched{[launch] { return launch->isDone(); }};
  co_await launched;
}

}  // namespace plugin

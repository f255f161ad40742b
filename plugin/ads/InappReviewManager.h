#pragma once
// The platform's in-app review prompt, asked for by the ad controller's PromptRateMenu (which
// checks the persisted rating flag first) and by the star dialog. The request runs as a routine on
// this component: 0.1 s of real time, then the review flow is requested and, unless that fails,
// launched; the outcome is never inspected and nothing is stored.
#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Routine.h"

namespace plugin {

class InappReviewManager : public engine::Component {
 public:
  // Starts the review routine; no check of "RATE_KEY".
  void showRateMenu();

  static void operations(engine::Operations<InappReviewManager>& ops);
  // The platform services: the store's review prompt.
  static void roles(engine::Roles& needs);

 private:
  engine::Routine requireRate();
};

}  // namespace plugin

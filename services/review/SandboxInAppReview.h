#pragma once
// The sandbox of the in-app review prompt: the prompt is a dialog overlay ("Submit" or close).
//
// Settings section "review" (every key optional): latencySeconds;
// request {default, next}: "ok" | {"error": text} (default "ok"); autoCloseSeconds (default 3, null: wait).

#include <optional>
#include <string>

#include "services/core/ErrorOutcome.h"
#include "services/core/SandboxContext.h"
#include "services/review/InAppReview.h"

namespace services {

// An error makes the request fault with its message.
using ReviewOutcome = ErrorOutcome;

class SandboxInAppReview final : public InAppReview {
 public:
  explicit SandboxInAppReview(SandboxContext& context) : context_(&context) {}

  void configure(const ConfigReader& section);
  OutcomeQueue<ReviewOutcome>& requestOutcomes() { return outcomes_; }
  void setAutoCloseSeconds(std::optional<double> seconds) { autoCloseSeconds_ = seconds; }

  AsyncPtr<ReviewInfo> requestReviewFlow() override;
  AsyncPtr<Done> launchReviewFlow(const ReviewInfo& info) override;

 private:
  SandboxContext* context_;
  std::optional<double> latency_;
  OutcomeQueue<ReviewOutcome> outcomes_;
  std::optional<double> autoCloseSeconds_ = 3.0;
  std::uint64_t lastId_ = 0;
};

}  // namespace services

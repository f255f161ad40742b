/*
 * Plays both steps of the review prompt on the sandbox's queue: a call is recorded, a pending
 * handle is returned, and a job posted with the section's latency settles it later. Requests hand
 * out ids counted up from 1, and a launch accepts only an id within the range issued so far. The
 * posted jobs hold `this`, so the sandbox must outlive them.
 */
#include "services/review/SandboxInAppReview.h"

namespace services {

namespace {
constexpr const char* kService = "review";
}

void SandboxInAppReview::configure(const ConfigReader& section) {
  section.readLatencyOverride("latencySeconds", latency_);
  section.readOutcomes<ReviewOutcome>("request", outcomes_, parseErrorOutcome);
  section.readOptionalSeconds("autoCloseSeconds", autoCloseSeconds_);
}

AsyncPtr<ReviewInfo> SandboxInAppReview::requestReviewFlow() {
  context_->call(kService, "requestReviewFlow");
  AsyncPtr<ReviewInfo> task = makeAsync<ReviewInfo>(context_->queue);
  // Outcome and id are fixed at the call, not when the job runs, so overlapping requests use up
  // outcomes in call order. A failed request consumes an id too.
  const ReviewOutcome outcome = outcomes_.take();
  const std::uint64_t id = ++lastId_;
  context_->queue.post(context_->latency(latency_), [this, task, outcome, id] {
    if (outcome.error) {
      context_->callback(kService, "requestFailed", {{"error", *outcome.error}});
      task->fault(*outcome.error);
      return;
    }
    context_->callback(kService, "requestCompleted", {{"id", id}});
    task->complete(ReviewInfo{id});
  });
  return task;
}

AsyncPtr<Done> SandboxInAppReview::launchReviewFlow(const ReviewInfo& info) {
  context_->call(kService, "launchReviewFlow", {{"id", info.id}});
  AsyncPtr<Done> task = makeAsync<Done>(context_->queue);
  // 0 is a ReviewInfo that no request filled in. After two requests lastId_ is 2, so 1 and 2 pass
  // and 3 faults.
  if (info.id == 0 || info.id > lastId_) {
    context_->queue.post(context_->latency(latency_), [this, task] {
      context_->callback(kService, "launchFailed", {{"error", "unknown review flow"}});
      task->fault("unknown review flow");
    });
    return task;
  }
  context_->queue.post(context_->latency(latency_), [this, task] {
    context_->presentation.openDialog(
        OverlayKind::ReviewPrompt, kService, "Rate this game", "Submit", autoCloseSeconds_,
        [this, task] {
          // Closing the dialog settles the handle after a further latency, so a launch takes two
          // waits plus the time the dialog stays open.
          context_->queue.post(context_->latency(latency_), [this, task] {
            context_->callback(kService, "launchCompleted");
            task->complete(Done{});
          });
        },
        context_->now());
  });
  return task;
}

}  // namespace services

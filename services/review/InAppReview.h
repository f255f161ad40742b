#pragma once
// The platform's in-app review prompt: request a review flow, then launch it with the request's
// result. Both are asynchronous (see Async.h); a failed request is a faulted handle with a message.

#include <cstdint>

#include "services/core/Async.h"

namespace services {

struct ReviewInfo {
  std::uint64_t id = 0;
};

class InAppReview {
 public:
  virtual ~InAppReview() = default;
  virtual AsyncPtr<ReviewInfo> requestReviewFlow() = 0;
  // Ends when the prompt has closed; whether the user rated is never told.
  virtual AsyncPtr<Done> launchReviewFlow(const ReviewInfo& info) = 0;
};

}  // namespace services

/*
 * Gives each operation state a lowercase name for text output; a value outside the enum falls
 * through to "pending".
 */
#include "services/core/Async.h"

namespace services {

const char* toString(AsyncState state) {
  switch (state) {
    case AsyncState::Pending:
      return "pending";
    case AsyncState::Completed:
      return "completed";
    case AsyncState::Cancelled:
      return "cancelled";
    case AsyncState::Faulted:
      return "faulted";
  }
  return "pending";
}

}  // namespace services

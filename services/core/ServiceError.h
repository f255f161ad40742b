#pragma once
// Thrown by a service call that fails synchronously (as some analytics calls can); callers that the
// system says must go on catch it and log its message.

#include <stdexcept>
#include <string>

namespace services {

class ServiceError : public std::runtime_error {
 public:
  explicit ServiceError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace services

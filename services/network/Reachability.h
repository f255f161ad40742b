#pragma once
// Whether the device can reach a network, and how.

namespace services {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

const char* toString(NetworkReachability reachability);

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual NetworkReachability reachability() const = 0;
};

}  // namespace services

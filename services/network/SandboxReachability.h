#pragma once
// The sandbox of network reachability: a state that changes over real time along a timeline, or
// at once from code (the scenario runner's network changes).
//
// Settings section "reachability" (every key optional): default ("notReachable" | "carrier" | "localArea",
// default "localArea"); timeline [{"at": real seconds, "state": name}, ...].

#include <utility>
#include <vector>

#include "services/core/SandboxContext.h"
#include "services/network/Reachability.h"

namespace services {

class SandboxReachability final : public Reachability {
 public:
  explicit SandboxReachability(SandboxContext& context) : context_(&context) {}

  void configure(const ConfigReader& section);
  // From now on, until the next timeline step.
  void set(NetworkReachability state);
  // Replaces the timeline; steps at or before now take effect at the next query.
  void setTimeline(std::vector<std::pair<double, NetworkReachability>> steps);

  NetworkReachability reachability() const override;

 private:
  SandboxContext* context_;
  NetworkReachability current_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  double setAt_ = -1.0;
  std::vector<std::pair<double, NetworkReachability>> timeline_;
};

}  // namespace services

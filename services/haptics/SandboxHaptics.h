#pragma once
// The sandbox of the haptics facility: counts and records pulses (the trace shows them).

#include "services/core/SandboxContext.h"
#include "services/haptics/Haptics.h"

namespace services {

class SandboxHaptics final : public Haptics {
 public:
  explicit SandboxHaptics(SandboxContext& context) : context_(&context) {}
  void initialize() override;
  void pop() override;
  void setEnabled(bool enabled) override;

  int pulses() const { return pulses_; }
  bool initialized() const { return initialized_; }

 private:
  SandboxContext* context_;
  int pulses_ = 0;
  bool initialized_ = false;
  bool enabled_ = true;
};

}  // namespace services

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

  bool initialized() const { return initialized_; }

 private:
  SandboxContext* context_;
  bool initialized_ = false;
  bool enabled_ = true;
};

}  // namespace services

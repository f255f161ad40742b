#pragma once
// A sandbox context driven by hand: tests move real time with `pumpTo` and read the call log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/core/ConfigReader.h"
#include "services/core/SandboxContext.h"

namespace servicestest {

class SandboxTest : public testing::Test {
 protected:
  void pumpTo(double t) { context.pump(t); }
  // A few frames of `seconds` each, so callbacks that start further callbacks all land.
  void settle(double seconds = 0.5, int frames = 4) {
    for (int i = 0; i < frames; ++i) pumpTo(context.now() + seconds);
  }

  std::vector<std::string> callbacks(const std::string& service) const {
    return context.log.names(service, services::CallKind::Callback);
  }

  // Runs `configure` of a sandbox on a JSON section and expects it to be free of errors.
  template <typename Sandbox>
  void configure(Sandbox& sandbox, const nlohmann::json& section) {
    services::ConfigErrors errors;
    sandbox.configure(services::ConfigReader(section, "test", errors));
    EXPECT_TRUE(errors.empty()) << errors.front();
  }

  services::SandboxContext context;
};

}  // namespace servicestest

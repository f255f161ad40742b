// The connectivity check and its dialog against the sandbox network: the first check runs before
// the first frame, checks repeat every 5 s of real time (also while game time stands still), the
// dialog freezes game time and puts back the scale in force when it appeared, and one outage is
// one analytics event.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/connectivity/InternetCheckDialogue.h"
#include "game/connectivity/InternetCheckScript.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"
#include "services/network/SandboxReachability.h"

namespace {

using services::NetworkReachability;

class Connectivity : public testing::Test {
 protected:
  Connectivity() {
    engine::log::setConsoleEnabled(false);
    dialog.setParent(&checkerObject);
    dialog.setActive(false);
    dialog.addComponent<game::InternetCheckDialogue>();
    checker.timeoutMenu = &dialog;
  }
  void network(NetworkReachability state) { hub.sandboxReachability().set(state); }
  int count(const std::string& service, const std::string& name) {
    int n = 0;
    for (const services::CallRecord& r : hub.context().log.find(service, services::CallKind::Call))
      n += r.name == name && (service != "analytics" || r.args["event"] == "NoInternetConnection");
    return n;
  }
  int outageEvents() { return count("analytics", "logEvent"); }
  int checks() { return count("network", "reachability"); }
  float scale() { return eng.time().timeScale(); }

  engine::Engine eng{};
  plugin::ServiceHub& hub = eng.addSystem<plugin::ServiceHub>(eng);
  engine::LogCapture logs;
  engine::Object& checkerObject = eng.world().createObject("Connectivity");
  engine::Object& dialog = eng.world().createObject("NoInternetDialog");
  game::InternetCheckScript& checker = checkerObject.addComponent<game::InternetCheckScript>();
};

TEST_F(Connectivity, StartingOfflineFreezesTheGameAtOnceAndReportsTheOutageOnce) {
  network(NetworkReachability::NotReachable);
  eng.frame();
  EXPECT_TRUE(dialog.activeSelf());
  EXPECT_EQ(scale(), 0.0f);
  EXPECT_TRUE(logs.contains("noINTERNET"));
  EXPECT_TRUE(checkerObject.survivesSceneLoads());
  eng.runSeconds(16.0);  // three more checks find it offline: real time runs on at scale 0
  EXPECT_EQ(checks(), 4);
  EXPECT_EQ(outageEvents(), 1);
}

TEST_F(Connectivity, ReconnectingRestoresTheScaleInForceWhenTheDialogAppeared) {
  for (float inForce : {0.5f, 0.0f, 1.0f}) {
    SCOPED_TRACE(inForce);
    network(NetworkReachability::ReachableViaLocalAreaNetwork);
    eng.runSeconds(5.1);
    eng.time().setTimeScale(inForce);
    network(NetworkReachability::NotReachable);
    eng.runSeconds(5.1);
    ASSERT_TRUE(dialog.activeSelf());
    EXPECT_EQ(scale(), 0.0f);
    network(NetworkReachability::ReachableViaCarrierDataNetwork);  // carrier data counts as connected
    eng.runSeconds(5.1);
    EXPECT_FALSE(dialog.activeSelf());
    EXPECT_EQ(scale(), inForce);
  }
  EXPECT_EQ(outageEvents(), 3);
}

TEST_F(Connectivity, RepeatedRetriesLeaveOneCheckRoutineThatChecksAtOnce) {
  eng.frame();
  ASSERT_EQ(checks(), 1);
  const std::size_t routines = eng.scheduler().routineCount();
  for (int i = 0; i < 5; ++i) checker.InternetCheckButton();
  EXPECT_EQ(checks(), 6) << "each retry checks at once";
  EXPECT_EQ(eng.scheduler().routineCount(), routines);
  eng.runSeconds(5.05);
  EXPECT_EQ(checks(), 7) << "one routine: one check per 5 s";
  network(NetworkReachability::NotReachable);
  checker.InternetCheckButton();
  EXPECT_TRUE(dialog.activeSelf());
}

}  // namespace

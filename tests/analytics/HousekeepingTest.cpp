/*
 * Checks two small pieces: a component that takes over garbage collection timing, and an analytics
 * facade that makes no service calls. Both use the sandbox services of the shared scene.
 */
#include <gtest/gtest.h>

#include "AnalyticsScene.h"
#include "plugin/analytics/AnalyticsManager.h"
#include "plugin/analytics/GarbageMemoryManager.h"
#include "services/gc/GarbageCollector.h"

using namespace analytics_test;

namespace {
class Housekeeping : public AnalyticsScene {
 protected:
};
}  // namespace

TEST_F(Housekeeping, TheCollectorTimingTakesOverAutomaticCollectionUntilEnableGC) {
  engine::Object& o = eng.world().createObject("Memory");
  auto& memory = o.addComponent<plugin::GarbageMemoryManager>();
  eng.runFrames(3);
  // Having the component in the scene turns automatic collection off, and it stays off until
  // EnableGC is called.
  EXPECT_FALSE(hub.gc().automaticCollection());
  EXPECT_GT(memory.lastFrameMemory, 0) << "the used heap is read every frame";
  plugin::AdConstants::EnableGC(eng);
  EXPECT_TRUE(hub.gc().automaticCollection());
}

TEST_F(Housekeeping, TheFacadeIsOneQuietInstance) {
  plugin::AnalyticsManager& first = plugin::AnalyticsManager::Instance(eng);
  EXPECT_TRUE(first.TimeSpentAnalytics);
  first.LevelStatus(plugin::AnalyticsManager::levelState::LEVEL_ENDED, 3);
  first.rewarded_watch(plugin::AnalyticsManager::rewardedstate::DOUBLE_COINS, 1, 2);
  EXPECT_EQ(&plugin::AnalyticsManager::Instance(eng), &first);
  // The two calls above must leave no trace in the analytics service's call record.
  EXPECT_TRUE(calls("analytics").empty());
}

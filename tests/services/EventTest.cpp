// Subscriptions that end with their owner: no handler runs for an owner that is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/core/Event.h"

TEST(Event, AnOwnedSubscriptionEndsWithItsOwnerEvenInTheMiddleOfARaise) {
  services::Event<int> event;
  std::vector<std::string> calls;
  // The owners are bare lifetime tokens; the char inside is not used.
  auto first = std::make_shared<char>(0);
  auto second = std::make_shared<char>(0);
  event.subscribe(first, [&](int v) {
    calls.push_back("first " + std::to_string(v));
    second.reset();  // the first handler destroys the second owner
  });
  event.subscribe(second, [&](int v) { calls.push_back("second " + std::to_string(v)); });
  event.subscribe([&](int v) { calls.push_back("plain " + std::to_string(v)); });
  EXPECT_EQ(event.size(), 3u);

  event.raise(1);
  // The second handler was still waiting its turn when its owner died, so raise has to check each
  // owner just before calling, not once at the start.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "plain 1"}));
  // The dead subscription is also dropped from the count, 3 to 2, without an explicit unsubscribe.
  EXPECT_EQ(event.size(), 2u);

  first.reset();
  calls.clear();
  event.raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"plain 2"}));
  EXPECT_EQ(event.size(), 1u);

  std::weak_ptr<char> gone;
  // An empty weak_ptr counts as an expired owner, not as a subscription without one.
  event.subscribe(gone, [&](int) { calls.push_back("never"); });
  event.raise(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"plain 2", "plain 3"})) << "an owner already gone subscribes nothing";
}

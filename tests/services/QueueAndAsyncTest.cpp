/*
 * Pins down the timing rules that the sandboxes build on: posted work runs in a pump,
 * continuations of an operation follow the same queue, and the call log stamps records with a
 * clock it is given. The tests drive these parts directly, with times chosen just before and at
 * each due moment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/core/Async.h"
#include "services/core/CallLog.h"
#include "services/core/MainThreadQueue.h"

using services::MainThreadQueue;
using testing::ElementsAre;

TEST(MainThreadQueue, RunsOnlyInPumpInDueOrderWithTiesInPostingOrder) {
  MainThreadQueue queue;
  std::vector<std::string> ran;
  queue.post(0.5, [&] { ran.push_back("b@0.5"); });
  queue.post(0.2, [&] { ran.push_back("a@0.2"); });
  queue.post(0.5, [&] { ran.push_back("c@0.5"); });
  EXPECT_TRUE(ran.empty());

  // `pump` returns how many callbacks it ran: only the one due at 0.2, though it was posted
  // second.
  EXPECT_EQ(queue.pump(0.49), 1);
  EXPECT_THAT(ran, ElementsAre("a@0.2"));
  queue.pump(0.5);
  EXPECT_THAT(ran, ElementsAre("a@0.2", "b@0.5", "c@0.5"));
  EXPECT_EQ(queue.pending(), 0u);
}

// A callback that posts with no delay can't keep a pump going, since the new one waits for the
// next pump.
TEST(MainThreadQueue, CallbackPostedDuringPumpWaitsForNextPumpAndDelayCountsFromLastPump) {
  MainThreadQueue queue;
  std::vector<double> ranAt;
  queue.post(0.0, [&] {
    ranAt.push_back(queue.now());
    queue.post(0.0, [&] { ranAt.push_back(queue.now()); });
  });
  queue.pump(1.0);
  EXPECT_THAT(ranAt, ElementsAre(1.0));
  queue.pump(1.016);
  EXPECT_THAT(ranAt, ElementsAre(1.0, 1.016));

  // The last pump was at 1.016, so 1.016 + 2.0 = 3.016. Pumping to 3.0 must therefore run nothing.
  queue.post(2.0, [&] { ranAt.push_back(queue.now()); });  // due at 3.016
  queue.pump(0.5);                                         // time never goes back
  EXPECT_DOUBLE_EQ(queue.now(), 1.016);
  queue.pump(3.0);
  EXPECT_EQ(ranAt.size(), 2u);
  queue.pump(3.016);
  EXPECT_EQ(ranAt.size(), 3u);
}

// A continuation added before completion runs in the pump that completes the operation. One added
// afterwards waits for the next pump, so callers see the same rule in both cases.
TEST(Async, ContinuationRunsWhenCompletedAndLateContinuationRunsAtNextPumpNotInside) {
  MainThreadQueue queue;
  auto op = services::makeAsync<int>(queue);
  std::vector<std::string> seen;
  op->continueWithOnMainThread(
      [&](const services::Async<int>& a) { seen.push_back("early " + std::to_string(a.result())); });
  queue.post(0.3, [op] { op->complete(7); });
  queue.pump(0.3);
  EXPECT_THAT(seen, ElementsAre("early 7"));

  op->continueWithOnMainThread(
      [&](const services::Async<int>& a) { seen.push_back(std::string("late ") + toString(a.state())); });
  EXPECT_EQ(seen.size(), 1u) << "never from inside the call";
  queue.pump(0.31);
  EXPECT_THAT(seen, ElementsAre("early 7", "late completed"));

  op->fault("ignored");  // an ended operation stays as it ended
  EXPECT_TRUE(op->isCompleted());
}

TEST(CallLog, SinkSeesEachRecordWithTimeKindAndArguments) {
  double now = 2.5;
  // The clock is read at each record, so changing `now` moves the time of the second one.
  services::CallLog log([&] { return now; });
  std::vector<nlohmann::json> trace;
  log.setSink([&](const services::CallRecord& r) { trace.push_back(r.toJson()); });
  log.record(services::CallKind::Call, "mediation", "init", {{"appKey", "sandbox01"}});
  now = 3.0;
  log.record(services::CallKind::Callback, "mediation", "initializationCompleted");

  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0], (nlohmann::json{{"t", 2.5},
                                      {"kind", "call"},
                                      {"service", "mediation"},
                                      {"name", "init"},
                                      {"args", {{"appKey", "sandbox01"}}}}));
  EXPECT_EQ(trace[1]["kind"], "callback");
  EXPECT_EQ(trace[1]["t"], 3.0);
  EXPECT_THAT(log.names("mediation", services::CallKind::Callback), ElementsAre("initializationCompleted"));
}

#pragma once
// The step kinds a scenario may use, found by their keyword. To add a kind, write its parser and
// action in the file of its group and add it there; never change an existing kind.
#include <deque>
#include <string_view>

#include "app/scenario/Scenario.h"

namespace app::scenario {

class StepKinds {
 public:
  // Asserts that the keyword is new: two kinds with one keyword would make scenarios ambiguous.
  void add(StepKind kind);
  // The kind whose keyword matches the most leading words of `line`; `rest` gets the words after it.
  const StepKind* match(std::string_view line, std::string_view& rest) const;
  const std::deque<StepKind>& all() const { return kinds_; }

  // Every kind this build knows.
  static const StepKinds& standard();

 private:
  std::deque<StepKind> kinds_;  // a deque keeps the addresses steps point at
};

// The groups, each in its own file.
void addOptionSteps(StepKinds& kinds);   // seed, fps, mode, screen, store from, content, wallclock
void addStateSteps(StepKinds& kinds);    // store values, remote values, device, network, sandbox
void addDriveSteps(StepKinds& kinds);    // launch, wait, pointer, call, click, app events, ads, screenshot, bot
void addCheckSteps(StepKinds& kinds);    // mark and every expect
void addAdmobSteps(StepKinds& kinds);    // admob next, admob paid, relaunch, time scale
void addLongRunSteps(StepKinds& kinds);  // repeat, expect spacing

}  // namespace app::scenario

#pragma once
// A scenario: a scripted session played against the game, one step per line (docs/scenarios.md).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app::scenario {

class ScenarioRun;
class StepArgs;

// Why a step failed: what it expected and what the run showed instead.
struct Failure {
  std::string expected;
  std::string seen;
};

// What a step does when its turn comes; none when it went as expected.
using StepAction = std::function<std::optional<Failure>(ScenarioRun&)>;

enum class StepPhase {
  Options,  // how the app is built (seed, frame rate, store folder, mode): before every other step
  Anytime,  // once the app exists, before or after launch
  Launch,   // starts the game, once
  Running,  // needs a launched game
};

// One kind of step. Kinds are only ever added: an existing kind keeps its keyword, its arguments
// and its meaning, so that every scenario written against it still runs.
struct StepKind {
  std::string keyword;  // one or more words, e.g. "expect no log"
  StepPhase phase = StepPhase::Anytime;
  std::string usage;  // the step's syntax, for error messages and docs
  // Reads the line's words after the keyword; on bad words calls args.fail() (the action is ignored).
  std::function<StepAction(StepArgs& args)> parse;
};

struct Step {
  int line = 0;
  std::string text;  // the line as written, trimmed
  const StepKind* kind = nullptr;
  StepAction action;
};

struct Scenario {
  std::string path;  // the file, as named on the command line
  std::vector<Step> steps;
};

}  // namespace app::scenario

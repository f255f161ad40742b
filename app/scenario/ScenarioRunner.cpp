/*
 * Plays a parsed scenario step by step and turns the outcome into a PASS or FAIL report. The app
 * is started just before the first step that is not an option step, so option steps can still
 * change how it is built. Once the steps have passed, the trace is held against the general rules
 * and then, if asked, against a recorded trace; the first failure found is the one reported.
 */
#include "app/scenario/ScenarioRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "app/core/TraceInvariants.h"
#include "app/scenario/ScenarioParser.h"
#include "app/scenario/TraceCompare.h"

namespace app::scenario {

namespace {

// Indents only what follows a newline; the caller places the first line itself.
std::string indentLines(const std::string& text, const std::string& indent) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

// A null step means the failure belongs to no single line, so only the scenario's path is named.
std::string failureReport(const Scenario& s, const Step* step, const Failure& f) {
  const std::string where = step ? fmt::format("{}:{}: {}", s.path, step->line, step->text) : s.path;
  return fmt::format("FAIL {}\n  expected: {}\n  seen:     {}\n", where, f.expected, indentLines(f.seen, "  "));
}

}  // namespace

ScenarioResult runScenario(const Scenario& scenario, const RunSettings& settings) {
  return runScenario(scenario, settings, {});
}

ScenarioResult runScenario(const Scenario& scenario, const RunSettings& settings, const TraceInspector& inspect) {
  ScenarioResult result;
  ScenarioRun run(scenario, settings);
  std::optional<Failure> failure;
  const Step* failedStep = nullptr;
  auto startApp = [&](const Step* step) {
    std::string error;
    if (run.start(error)) return true;
    failure = Failure{"the game to start", error};
    failedStep = step;
    return false;
  };
  for (const Step& step : scenario.steps) {
    if (step.kind->phase != StepPhase::Options && !run.started() && !startApp(&step)) break;
    // Recorded ahead of the action, so the trace shows a step before its effects. For option steps
    // no app exists yet and nothing is recorded.
    run.record("step", {{"line", step.line}, {"text", step.text}});
    try {
      failure = step.action(run);
    } catch (const std::exception& e) {
      // Whatever the game threw ends the run here, named, instead of taking the process down.
      failure = Failure{"the step to run to its end", fmt::format("an exception: {}", e.what())};
    }
    if (failure) {
      failedStep = &step;
      run.record("failure", {{"line", step.line}, {"expected", failure->expected}, {"seen", failure->seen}});
      break;
    }
  }
  // A scenario with only option steps, or none at all, still has to build the app, so a start that
  // fails is reported.
  if (!failure && !run.started()) startApp(nullptr);
  if (!failure && run.started()) {
    // Whatever the steps checked, the trace keeps the rules every run keeps.
    TraceInvariants invariants;
    for (const nlohmann::ordered_json& r : run.records()) invariants.add(r);
    invariants.finish();
    // Called even when rules were broken, but not after a failed step.
    if (inspect) inspect(run.records(), invariants.violations());
    if (!invariants.violations().empty()) {
      std::string seen;
      for (const std::string& v : invariants.violations()) seen += (seen.empty() ? "" : "\n") + v;
      failure = Failure{"the trace to keep the rules of every run (docs/trace.md)", seen};
    }
  }
  if (!failure && !settings.sameTraceAs.empty()) {
    // A replayed session: the game did what it did when it was recorded, record by record.
    std::string error;
    if (auto recorded = readTrace(settings.sameTraceAs, error)) {
      if (auto difference = firstDifference(*recorded, run.records()))
        failure = Failure{fmt::format("the trace of {}", settings.sameTraceAs), *difference};
    } else {
      failure = Failure{fmt::format("the trace of {}", settings.sameTraceAs), error};
    }
  }

  result.passed = !failure;
  result.frames = run.framesRun();
  if (failure) {
    result.report = failureReport(scenario, failedStep, *failure);
  } else {
    result.report =
        fmt::format("PASS {} ({} steps, {} frames)\n", scenario.path, scenario.steps.size(), run.framesRun());
  }
  for (const std::string& note : run.notes()) result.report += fmt::format("  note: {}\n", note);
  // Comes after the checks above, so neither the rules nor the comparison see this run's "end"
  // record.
  run.finish(result.passed);
  return result;
}

ScenarioResult runScenarioFile(const std::string& path, const RunSettings& settings) {
  ParseResult parsed = parseScenarioFile(path);
  // The default result already says not passed with 0 frames, so only the report is filled in.
  if (!parsed.scenario) {
    ScenarioResult r;
    r.report = "FAIL " + path + " does not parse:\n";
    for (const std::string& e : parsed.errors) r.report += "  " + e + "\n";
    return r;
  }
  return runScenario(*parsed.scenario, settings);
}

std::vector<std::string> scenarioFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // The error-code forms do not throw for a missing folder: the walk ends at once and the list is
  // empty.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".scenario") files.push_back(it->path().string());
  }
  // Directory iteration has no fixed order; sorting the full paths gives the same order each time.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace app::scenario

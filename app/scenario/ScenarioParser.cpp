/*
 * Reads scenario text in one pass: each line is trimmed, matched to a step kind, handed to that
 * kind's parse function and then checked against the phase order. An error is stored and reading
 * goes on, so one pass can report several, and a scenario is returned only when there were none.
 * Each step keeps the kind pointer that the match returned, so what it points to must outlive the
 * scenario.
 */
#include "app/scenario/ScenarioParser.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "app/scenario/StepArgs.h"
#include "engine/core/JsonInput.h"

namespace app::scenario {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string firstWords(std::string_view line, int count) {
  std::string out;
  StepArgs args(line);
  for (int i = 0; i < count; ++i) {
    auto w = args.next();
    if (!w) break;
    if (!out.empty()) out += ' ';
    out += w->text;
  }
  return out;
}

}  // namespace

ParseResult parseScenario(std::string_view text, const std::string& path, const StepKinds& kinds) {
  ParseResult result;
  Scenario scenario;
  scenario.path = path;
  bool sawOtherThanOptions = false;
  int launchLine = 0;

  int lineNo = 0;
  std::size_t start = 0;
  // With <= a text ending in a newline gives one more, empty line: for "a\n" start becomes 2, the
  // text's size, and that line is skipped. After the last line start is size + 1, which ends the
  // loop even when a continue passes over the break.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(start, end - start));
    start = end + 1;
    ++lineNo;
    if (line.empty() || line.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    auto error = [&](const std::string& message) {
      result.errors.push_back(fmt::format("{}:{}: {}", path, lineNo, message));
    };

    std::string_view rest;
    const StepKind* kind = kinds.match(line, rest);
    if (!kind) {
      error(fmt::format("unknown step \"{}\" (the step kinds are listed in docs/scenarios.md)", firstWords(line, 2)));
      continue;
    }
    StepArgs args(rest);
    StepAction action = kind->parse(args);
    // Words the kind did not read are an error, but only if parsing went well, so the first reason
    // is the one reported.
    if (!args.failed() && !args.atEnd()) args.fail(fmt::format("unexpected \"{}\"", args.rest()));
    if (args.failed()) {
      error(fmt::format("{}: {} (usage: {})", kind->keyword, args.error(), kind->usage));
      continue;
    }
    switch (kind->phase) {
      case StepPhase::Options:
        if (sawOtherThanOptions)
          error(fmt::format("\"{}\" sets up how the app is built, so it must come before every other step",
                            kind->keyword));
        break;
      case StepPhase::Launch:
        if (launchLine) error(fmt::format("the game was already launched on line {}", launchLine));
        launchLine = lineNo;
        break;
      case StepPhase::Running:
        if (!launchLine) error(fmt::format("\"{}\" needs a running game: put \"launch\" before it", kind->keyword));
        break;
      case StepPhase::Anytime:
        break;
    }
    // Rejected lines never get here: a launch line with bad arguments leaves launchLine at 0, and
    // later Running steps are reported as well.
    if (kind->phase != StepPhase::Options) sawOtherThanOptions = true;
    scenario.steps.push_back({lineNo, std::string(line), kind, std::move(action)});
    if (end == text.size()) break;
  }
  if (result.errors.empty()) result.scenario = std::move(scenario);
  return result;
}

ParseResult parseScenarioFile(const std::string& path, const StepKinds& kinds) {
  std::string error;
  const std::optional<std::string> text = engine::readInputFile(path, error);
  if (!text) {
    ParseResult r;
    r.errors.push_back(fmt::format("{}: {}", path, error));
    return r;
  }
  return parseScenario(*text, path, kinds);
}

}  // namespace app::scenario

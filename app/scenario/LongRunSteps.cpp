// Steps for long sessions in few lines: repeat a screen-control call at a steady pace, and check
// that SDK calls or callbacks keep coming at a pace (no gap too long, none too short) over a stretch.
//
//   repeat 1000 every 2 call LevelManager.EndLevel
//   expect spacing callback mediation.interstitialOpened at least 30 at most 45 since levels
#include <fmt/format.h>

#include "app/scenario/RecordMatch.h"
#include "app/scenario/ScenarioRun.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace app::scenario {

namespace {

using Record = nlohmann::ordered_json;

// A missing key or a value that is not a string reads as empty, so such a record fails to match
// instead of throwing.
std::string textOf(const Record& r, const char* key) {
  auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The record's time in seconds, on the clock that spacingCheck later compares with
// realtimeSinceStartup; 0 when the record has none.
double realOf(const Record& r) {
  auto it = r.find("real");
  return it != r.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Each check is skipped once something has failed, so the fallback values 0 and "" raise no second
// complaint here.
StepAction repeatCall(StepArgs& a) {
  const std::int64_t times = a.integer("how many times").value_or(0);
  if (!a.failed() && times < 1) a.fail("repeat at least once");
  if (!a.failed() && times > 1000000) a.fail("repeat at most 1000000 times");
  if (!a.failed() && !a.accept("every")) a.fail("\"every SECONDS\" is missing");
  const double every = a.seconds("the time between calls").value_or(0);
  if (!a.failed() && !a.accept("call")) a.fail("\"call Type.Operation\" is missing");
  const std::string name = a.text("the operation").value_or("");
  if (!a.failed() && name.find('.') == std::string::npos) a.fail(fmt::format("\"{}\" is not Type.Operation", name));
  if (!a.failed() && !a.atEnd()) a.fail("the operation takes no argument here");
  // Captured by value because the action runs later, when the parsed arguments may be gone.
  return [times, every, name](ScenarioRun& run) -> std::optional<Failure> {
    // Converted once, so all the gaps are the same number of frames.
    const int frames = run.framesFor(every);
    for (std::int64_t i = 1; i <= times; ++i) {
      if (!run.engine().callOperation(name, {}))
        return Failure{fmt::format("the operation {} to run {} times", name, times),
                       fmt::format("call {} did not run", i)};
      // Frames also run after the last call: "repeat 3 every 2" takes about 6 seconds, and the
      // next step starts a full gap after the third call.
      run.runFrames(frames);
    }
    return std::nullopt;
  };
}

// expect spacing call|callback SERVICE.NAME [ARG=VALUE ...] [at least S] [at most S] [since MARK]
StepAction spacingCheck(StepArgs& a) {
  std::string type;
  if (a.accept("call"))
    type = "call";
  else if (a.accept("callback"))
    type = "callback";
  else
    a.fail("\"call\" or \"callback\" comes first");
  const std::string full = a.text("the SERVICE.NAME").value_or("");
  const std::size_t dot = full.find('.');
  // Both sides of the dot must have text. The split is at the first dot, so "a.b.c" gives the
  // service "a" and the name "b.c".
  if (!a.failed() && (dot == std::string::npos || dot == 0 || dot + 1 == full.size()))
    a.fail(fmt::format("\"{}\" is not SERVICE.NAME, e.g. mediation.interstitialOpened", full));
  const std::string service = full.substr(0, dot), name = dot == std::string::npos ? "" : full.substr(dot + 1);
  std::vector<FieldExpectation> fields;
  std::optional<double> least, most;
  std::optional<std::string> since;
  // The options may come in any order, and a bound or mark given twice keeps the later value. A
  // word that is no keyword has to be ARG=VALUE.
  while (!a.failed() && !a.atEnd()) {
    if (a.accept("at")) {
      if (a.accept("least"))
        least = a.seconds("the shortest gap");
      else if (a.accept("most"))
        most = a.seconds("the longest gap");
      else
        a.fail("\"at least SECONDS\" or \"at most SECONDS\"");
    } else if (a.accept("since")) {
      since = a.text("the mark");
    } else if (auto w = a.next()) {
      auto pair = splitAssignment(*w);
      if (!pair)
        a.fail(fmt::format("unexpected \"{}\"", w->text));
      else
        fields.push_back({pair->first, pair->second});
    }
  }
  // The upper bound is required, the lower one is not: left at 0 it rejects nothing, since records
  // in time order are never less than 0 seconds apart.
  if (!a.failed() && !most) a.fail("\"at most SECONDS\" is missing: the longest gap allowed");
  const double longest = most.value_or(0), shortest = least.value_or(0);
  return [=](ScenarioRun& run) -> std::optional<Failure> {
    std::size_t from = 0;
    if (since) {
      // The mark is looked up when the step runs, as it is set by another step of the same run.
      auto m = run.mark(*since);
      if (!m)
        return Failure{fmt::format("a mark \"{}\"", *since), "no step \"mark " + *since + "\" ran before this one"};
      from = *m;
    }
    const auto& records = run.records();
    // The stretch runs from the record before the mark (its time) to now.
    double last = from > 0 ? realOf(records[from - 1]) : 0.0;
    // The stretch's start is not itself a match, so the wait for the first match is held to the
    // longest gap but not to the shortest.
    bool first = true;
    int count = 0;
    const std::string what =
        fmt::format("the SDK {} {}.{}{}", type, service, name, fields.empty() ? "" : " with " + describe(fields));
    const std::string expected =
        fmt::format("{} at least every {} s{}{}", what, longest,
                    shortest > 0 ? fmt::format(", never within {} s of the one before", shortest) : "",
                    since ? fmt::format(" since the mark \"{}\"", *since) : "");
    for (std::size_t i = from; i < records.size(); ++i) {
      const Record& r = records[i];
      if (textOf(r, "kind") != "sdk" || textOf(r, "type") != type || textOf(r, "service") != service ||
          textOf(r, "name") != name)
        continue;
      auto args = r.find("args");
      // A record without args cannot meet an argument expectation; it is passed over, not
      // reported.
      if (!fields.empty() && (args == r.end() || !fieldsMatch(*args, fields))) continue;
      const double at = realOf(r);
      // With at least 30 and at most 45 from a start at 0, matches at 40 and 80 pass, and one at
      // 100 fails the test below because it is 20 s after the last. A match at 130 instead would
      // fail here, 50 s after it.
      if (at - last > longest)
        return Failure{expected, fmt::format("{:.2f} s without one before {} at {:.2f} s ({} seen before it)",
                                             at - last, name, at, count)};
      if (!first && at - last < shortest)
        return Failure{expected, fmt::format("two {:.2f} s apart, at {:.2f} s and {:.2f} s", at - last, last, at)};
      // Moves on matches alone, so other records in between do not shorten a gap.
      last = at;
      first = false;
      ++count;
    }
    // The silence after the last match is a gap too; without this check a callback that stopped
    // coming would pass. With no match at all the whole stretch is measured, so a stretch no
    // longer than the limit passes with none seen.
    const double now = run.engine().time().realtimeSinceStartup();
    if (now - last > longest)
      return Failure{expected,
                     fmt::format("{} seen, then none for the last {:.2f} s (now {:.2f} s)", count, now - last, now)};
    return std::nullopt;
  };
}

}  // namespace

void addLongRunSteps(StepKinds& kinds) {
  kinds.add({"repeat", StepPhase::Running, "repeat N every SECONDS call Type.Operation", repeatCall});
  kinds.add(
      {"expect spacing", StepPhase::Anytime,
       "expect spacing call|callback SERVICE.NAME [ARG=VALUE ...] [at least SECONDS] at most SECONDS [since MARK]",
       spacingCheck});
}

}  // namespace app::scenario

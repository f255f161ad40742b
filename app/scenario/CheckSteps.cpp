// Steps that check what the game did: records of the trace (log lines, analytics events, attribution
// and SDK calls, any record kind) and the state of the game (store, time scale, scene, objects).
//
// A record check searches the records after the one its family's previous check matched, so that
// a series of checks reads as a sequence; `within S` lets the game run up to S seconds until the
// record appears. A "no" check looks from a mark (or the start) to now, or through `for S` more
// seconds, and moves no search position.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/scenario/RecordMatch.h"
#include "app/scenario/ScenarioRun.h"
#include "app/scenario/SceneQueries.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Object.h"

namespace app::scenario {

namespace {

using Record = nlohmann::ordered_json;
using RecordTest = std::function<bool(const Record&)>;

// The optional tail of a check. Without `within` a check looks once and runs no frames; without
// `for` a "no" check judges only what is already recorded; without `since` no mark bounds the
// search.
struct Limits {
  std::optional<double> within;
  std::optional<double> forSeconds;
  std::optional<std::string> since;
};

// Bits that a check combines to say which tail words it takes. They are tested one by one in
// parseTail, so each needs a bit of its own.
enum Allow : unsigned { kWithin = 1, kSince = 2, kFor = 4, kFields = 8 };

// The words after a check's subject: name=value pairs and the time limits the check takes.
std::vector<FieldExpectation> parseTail(StepArgs& a, unsigned allow, Limits& limits) {
  std::vector<FieldExpectation> fields;
  // Limits and fields may come in any order, and a limit given twice keeps the later value. The
  // permission bit is tested before accept, so a limit the check does not take is left for the
  // last branch: `for 3` after a positive check ends as unexpected "for".
  while (!a.failed() && !a.atEnd()) {
    if ((allow & kWithin) && a.accept("within"))
      limits.within = a.seconds("the time limit");
    else if ((allow & kFor) && a.accept("for"))
      limits.forSeconds = a.seconds("the time to watch");
    else if ((allow & kSince) && a.accept("since"))
      limits.since = a.text("the mark");
    else if (auto w = a.next()) {
      // A check without kFields takes no pairs, so any leftover word is an error there, even one
      // with an equals sign.
      auto pair = (allow & kFields) ? splitAssignment(*w) : std::nullopt;
      if (!pair) {
        a.fail(fmt::format("unexpected \"{}\"", w->text));
        break;
      }
      fields.push_back({pair->first, pair->second});
    }
  }
  return fields;
}

// Leaves out `for`, which only the "no" checks take and which findNoRecord words itself.
std::string limitText(const Limits& l) {
  std::string text = l.since ? fmt::format(" since the mark \"{}\"", *l.since) : "";
  if (l.within) text += fmt::format(" within {} s", *l.within);
  return text;
}

// What the family showed since `from`: how many records and the last few.
std::string seenSince(const ScenarioRun& run, std::size_t from, const RecordTest& inFamily, const std::string& noun) {
  const auto& records = run.records();
  std::vector<std::size_t> hits;
  for (std::size_t i = from; i < records.size(); ++i)
    if (inFamily(records[i])) hits.push_back(i);
  // A start of 0 means that the family has matched nothing yet, so there is no previous match to
  // mention.
  const char* after = from ? " after the previous match" : "";
  if (hits.empty()) return fmt::format("no {}{}", noun, after);
  std::string out = fmt::format("{}{}: {}; the last:", noun, after, hits.size());
  // The count covers all hits but only five are printed: with 12 hits the list starts at index 7.
  const std::size_t first = hits.size() > 5 ? hits.size() - 5 : 0;
  for (std::size_t i = first; i < hits.size(); ++i) out += "\n          " + brief(records[hits[i]]);
  return out;
}

// Builds the action for a positive check. Everything it needs is captured by copy, since the
// action runs after the parser has returned. `family` names the search position, so checks that
// share the name form one sequence.
StepAction findRecord(std::string family, RecordTest inFamily, RecordTest matches, std::string expected, Limits limits,
                      std::string noun) {
  return [=](ScenarioRun& run) -> std::optional<Failure> {
    // A reference into the run, so moving it is seen by later checks of the family. The scan uses
    // its own copy, and a failed check therefore leaves the position alone.
    std::size_t& cursor = run.cursor(family);
    std::size_t scanned = cursor;
    if (limits.since) {
      // From the mark on, and never before the family's previous match.
      auto m = run.mark(*limits.since);
      if (!m)
        return Failure{fmt::format("a mark \"{}\"", *limits.since),
                       "no step \"mark " + *limits.since + "\" ran before this one"};
      // The later of the two starts wins: with the position at 55 a mark at 40 changes nothing,
      // while with the position at 10 the search starts at 40.
      scanned = std::max(scanned, *m);
    }
    // Asked again as frames pass. `scanned` lives outside the lambda, so each call goes on where
    // the last one stopped and tests only new records.
    auto found = [&] {
      const auto& records = run.records();
      for (; scanned < records.size(); ++scanned) {
        if (inFamily(records[scanned]) && matches(records[scanned])) {
          // One past the match, so a record cannot satisfy two checks of the same family. A match
          // at index 7 makes the next search start at 8, and unrelated records passed on the way
          // are skipped for good.
          cursor = scanned + 1;
          return true;
        }
      }
      return false;
    };
    if (run.runUntil(limits.within ? run.framesFor(*limits.within) : 0, found)) return std::nullopt;
    // The position has not moved, so the report covers what the family showed after its last
    // match, including records that lie before a given mark.
    return Failure{expected + limitText(limits), seenSince(run, cursor, inFamily, noun)};
  };
}

// Builds the action for a "no" check. It takes no family name because it neither reads nor moves a
// search position: a record that an earlier positive check matched still counts against it unless
// a mark excludes it.
StepAction findNoRecord(RecordTest inFamily, RecordTest matches, std::string expected, Limits limits) {
  return [=](ScenarioRun& run) -> std::optional<Failure> {
    std::size_t from = 0;
    if (limits.since) {
      auto m = run.mark(*limits.since);
      if (!m)
        return Failure{fmt::format("a mark \"{}\"", *limits.since),
                       "no step \"mark " + *limits.since + "\" ran before this one"};
      from = *m;
    }
    // The whole time is watched before anything is judged, so a forbidden record seen early is
    // reported only when the wait is over.
    if (limits.forSeconds) run.runFrames(run.framesFor(*limits.forSeconds));
    const auto& records = run.records();
    for (std::size_t i = from; i < records.size(); ++i) {
      if (inFamily(records[i]) && matches(records[i])) {
        std::string when = limits.since ? fmt::format(" since the mark \"{}\"", *limits.since) : std::string();
        if (limits.forSeconds) when += fmt::format(" (watched {} s more)", *limits.forSeconds);
        // Stops at the first offender, so later ones are not listed.
        return Failure{expected + when, "seen: " + brief(records[i])};
      }
    }
    return std::nullopt;
  };
}

// A state check: `holds` is asked before the first frame and after each frame of the time limit.
StepAction checkState(std::function<bool(ScenarioRun&)> holds, std::function<std::string(ScenarioRun&)> seen,
                      std::string expected, Limits limits) {
  return [=](ScenarioRun& run) -> std::optional<Failure> {
    if (run.runUntil(limits.within ? run.framesFor(*limits.within) : 0, [&] { return holds(run); }))
      return std::nullopt;
    // `seen` is asked after the wait, so the message shows the state at the end of the time limit.
    return Failure{expected + limitText(limits), seen(run)};
  };
}

// A record with no "kind" belongs to no family and is passed over.
bool isKind(const Record& r, const char* kind) {
  auto it = r.find("kind");
  return it != r.end() && *it == kind;
}

// A missing key and a value that is not a string both read as empty text, so the comparisons in
// the checks simply fail to match instead of throwing.
std::string text(const Record& r, const char* key) {
  auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "service.name" split at its first dot.
std::pair<std::string, std::string> serviceCall(StepArgs& a) {
  const std::string name = a.text("the SERVICE.NAME").value_or("");
  const std::size_t dot = name.find('.');
  // Both sides of the dot must hold something: ".load" and "mediation." are refused. A name with
  // more dots keeps them on the right, so "a.b.c" gives "a" and "b.c".
  if (!a.failed() && (dot == std::string::npos || dot == 0 || dot + 1 == name.size()))
    a.fail(fmt::format("\"{}\" is not SERVICE.NAME, e.g. mediation.loadInterstitial", name));
  // Reached after a failure too; the pair returned then only lets the caller finish parsing.
  if (dot == std::string::npos) return {name, ""};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// Serves both calls and callbacks, told apart by `type`. Each type has one position shared by all
// services, so a check for one service's call followed by a check for another's also demands that
// order, while calls and callbacks do not move each other.
StepAction sdkCheck(StepArgs& a, const char* type, bool negative) {
  auto [service, name] = serviceCall(a);
  Limits limits;
  // A positive check may wait with `within` and a "no" check may watch with `for`; both may start
  // from a mark.
  auto fields = parseTail(a, kFields | (negative ? kSince | kFor : kWithin | kSince), limits);
  const std::string t = type;
  RecordTest inFamily = [t](const Record& r) { return isKind(r, "sdk") && text(r, "type") == t; };
  // The names are captured as fresh copies because plain capture of structured bindings is not
  // allowed before C++20.
  RecordTest matches = [service = service, name = name, fields](const Record& r) {
    if (text(r, "service") != service || text(r, "name") != name) return false;
    auto args = r.find("args");
    // With no fields asked for, a record without "args" still matches; otherwise the fields are
    // looked up inside "args" and not in the record itself.
    return fields.empty() || (args != r.end() && fieldsMatch(*args, fields));
  };
  std::string what =
      fmt::format("the SDK {} {}.{}{}", t, service, name, fields.empty() ? "" : " with " + describe(fields));
  if (negative) return findNoRecord(inFamily, matches, "no " + what, limits);
  return findRecord(t, inFamily, matches, what, limits, t == "call" ? "SDK calls" : "SDK callbacks");
}

// All analytics events share one position, so checking A and then B passes only if B was recorded
// after the A that matched. Other events in between do no harm.
StepAction eventCheck(StepArgs& a, bool negative) {
  const std::string name = a.text("the event name").value_or("");
  Limits limits;
  auto fields = parseTail(a, kFields | (negative ? kSince | kFor : kWithin | kSince), limits);
  RecordTest inFamily = [](const Record& r) { return isKind(r, "analytics"); };
  RecordTest matches = [name, fields](const Record& r) {
    return text(r, "event") == name && parametersMatch(r, fields);
  };
  std::string what =
      fmt::format("the analytics event \"{}\"{}", name, fields.empty() ? "" : " with " + describe(fields));
  if (negative) return findNoRecord(inFamily, matches, "no " + what, limits);
  return findRecord("event", inFamily, matches, what, limits, "analytics events");
}

// The general form for any record kind, with fields compared against the record's top level. The
// "trace:" prefix gives each kind its own position, apart from the named checks: `expect trace
// log` does not advance `expect log`.
StepAction traceCheck(StepArgs& a, bool negative) {
  const std::string kind = a.text("the record kind").value_or("");
  Limits limits;
  auto fields = parseTail(a, kFields | (negative ? kSince | kFor : kWithin | kSince), limits);
  RecordTest inFamily = [kind](const Record& r) { return isKind(r, kind.c_str()); };
  RecordTest matches = [fields](const Record& r) { return fieldsMatch(r, fields); };
  std::string what = fmt::format("a \"{}\" record{}", kind, fields.empty() ? "" : " with " + describe(fields));
  if (negative) return findNoRecord(inFamily, matches, "no " + what, limits);
  return findRecord("trace:" + kind, inFamily, matches, what, limits, fmt::format("\"{}\" records", kind));
}

StepAction logCheck(StepArgs& a, bool negative) {
  const std::string line = a.text("the log line").value_or("");
  Limits limits;
  // No fields are allowed, so the returned list is empty and dropped; the call is made for the
  // limits and for refusing stray words. Forgotten quotes around a line with spaces show up here
  // as an unexpected word.
  parseTail(a, negative ? kSince | kFor : kWithin | kSince, limits);
  RecordTest inFamily = [](const Record& r) { return isKind(r, "log"); };
  RecordTest matches = [line](const Record& r) { return text(r, "text") == line; };
  const std::string what = fmt::format("the log line \"{}\"", line);
  if (negative) return findNoRecord(inFamily, matches, "no " + what, limits);
  return findRecord("log", inFamily, matches, what, limits, "log lines");
}

// A store value described with its type: int 3, float 0.5, string "abc", or missing.
std::string storeValue(engine::Store& store, const std::string& key) {
  if (!store.hasKey(key)) return "missing";
  // Asking twice with different defaults tells a stored int from a fallback: a stored 3 answers 3
  // both times, while a value of another type gives back the two defaults, which differ. One
  // default alone could be mistaken for a stored number.
  if (store.getInt(key, INT32_MIN) == store.getInt(key, INT32_MAX)) return fmt::format("int {}", store.getInt(key));
  // NaN serves as the default, marking that no float was found; what remains is described as a
  // string.
  const float f = store.getFloat(key, NAN);
  if (!std::isnan(f)) return fmt::format("float {}", f);
  return fmt::format("string {}", engine::printJson(store.getString(key)));
}

// Builds the check for one store type, or for a key that must be absent when `type` is "missing".
// That form takes no value, so the word after the key is read as part of the tail.
StepAction storeCheck(StepArgs& a, const std::string& type) {
  const std::string key = a.text("the key").value_or("");
  std::optional<Word> value;
  if (type != "missing") {
    value = a.next();
    if (!a.failed() && !value) a.fail("the value is missing");
  }
  Limits limits;
  parseTail(a, kWithin, limits);
  // Leaves before the value is used: after a failure the word may be absent, and the type checks
  // below read its text.
  if (a.failed()) return {};
  const nlohmann::json v = value ? value->value() : nlohmann::json();
  if (type == "int" && !v.is_number_integer()) a.fail(fmt::format("\"{}\" is not a whole number", value->text));
  if (type == "float" && !v.is_number()) a.fail(fmt::format("\"{}\" is not a number", value->text));
  // Strings are compared with the word as written and not with its parsed form, so `expect store
  // string KEY 3` looks for the text "3".
  const std::string expectedText = value ? value->text : std::string();
  auto holds = [key, type, v, expectedText](ScenarioRun& run) {
    engine::Store& s = run.engine().store();
    if (type == "missing") return !s.hasKey(key);
    if (!s.hasKey(key)) return false;
    if (type == "int")
      return s.getInt(key, INT32_MIN) == v.get<std::int64_t>() && s.getInt(key, INT32_MAX) == v.get<std::int64_t>();
    if (type == "float") {
      const float f = s.getFloat(key, NAN);
      // NaN means the key holds no float, which fails the check whatever number is wanted.
      return !std::isnan(f) && valueMatches(nlohmann::ordered_json(f), v);
    }
    // The same two-default test for text: a value of another type would have to equal both
    // fallbacks, which is impossible.
    return s.getString(key, "\x01") == expectedText && s.getString(key, "\x02") == expectedText;
  };
  const std::string expected =
      type == "missing"  ? fmt::format("no store value \"{}\"", key)
      : type == "string" ? fmt::format("the store value \"{}\" to be string {}", key, engine::printJson(expectedText))
                         : fmt::format("the store value \"{}\" to be {} {}", key, type, expectedText);
  return checkState(
      holds, [key](ScenarioRun& run) { return storeValue(run.engine().store(), key); }, expected, limits);
}

// Looks the object up anew at every test, so one that is created or destroyed within the time
// limit is judged as it stands and no pointer is held across frames.
StepAction activeCheck(StepArgs& a, bool active) {
  const std::string name = a.text("the object's name").value_or("");
  Limits limits;
  parseTail(a, kWithin, limits);
  auto holds = [name, active](ScenarioRun& run) {
    engine::Object* o = findObject(run.engine(), name);
    // A missing object meets neither check: `expect inactive` fails as well when nothing has that
    // name.
    return o && o->activeInHierarchy() == active;
  };
  auto seen = [name](ScenarioRun& run) {
    engine::Object* o = findObject(run.engine(), name);
    if (!o) return describeMissing(run.engine(), name);
    if (o->activeInHierarchy()) return std::string("active");
    // An object can be switched on itself and still be inactive through a parent; naming that case
    // points to where to look.
    return std::string(o->activeSelf() ? "inactive (a parent is inactive)" : "inactive");
  };
  return checkState(holds, seen, fmt::format("\"{}\" to be {}", name, active ? "active" : "inactive"), limits);
}

}  // namespace

// Registers the steps of this family. The lambdas parse and return actions, so a mistake in the
// wording is found before the step acts on the game.
void addCheckSteps(StepKinds& kinds) {
  kinds.add({"mark", StepPhase::Anytime, "mark NAME", [](StepArgs& a) -> StepAction {
               const std::string name = a.text("the mark's name").value_or("");
               return [name](ScenarioRun& run) -> std::optional<Failure> {
                 // The mark is set when this step runs, so a check using `since` has to come later
                 // in the scenario; otherwise it fails for want of the mark.
                 run.setMark(name);
                 return std::nullopt;
               };
             }});

  kinds.add({"expect log", StepPhase::Anytime, "expect log \"WHOLE LINE\" [since MARK] [within SECONDS]",
             [](StepArgs& a) { return logCheck(a, false); }});
  kinds.add({"expect no log", StepPhase::Anytime, "expect no log \"WHOLE LINE\" [since MARK] [for SECONDS]",
             [](StepArgs& a) { return logCheck(a, true); }});
  kinds.add({"expect event", StepPhase::Anytime,
             "expect event NAME [PARAMETER=VALUE ...] [since MARK] [within SECONDS]",
             [](StepArgs& a) { return eventCheck(a, false); }});
  kinds.add({"expect no event", StepPhase::Anytime,
             "expect no event NAME [PARAMETER=VALUE ...] [since MARK] [for SECONDS]",
             [](StepArgs& a) { return eventCheck(a, true); }});
  kinds.add({"expect attribution", StepPhase::Anytime,
             "expect attribution CALL [ARG=VALUE ...] [since MARK] [within SECONDS]", [](StepArgs& a) -> StepAction {
               const std::string name = a.text("the attribution call").value_or("");
               Limits limits;
               auto fields = parseTail(a, kFields | kWithin | kSince, limits);
               // Attribution calls keep a position of their own, so these checks neither follow
               // nor disturb those on SDK calls.
               RecordTest inFamily = [](const Record& r) { return isKind(r, "attribution"); };
               RecordTest matches = [name, fields](const Record& r) {
                 auto args = r.find("args");
                 return text(r, "name") == name && (fields.empty() || (args != r.end() && fieldsMatch(*args, fields)));
               };
               return findRecord(
                   "attribution", inFamily, matches,
                   fmt::format("the attribution call {}{}", name, fields.empty() ? "" : " with " + describe(fields)),
                   limits, "attribution calls");
             }});
  kinds.add({"expect call", StepPhase::Anytime,
             "expect call SERVICE.NAME [ARG=VALUE ...] [since MARK] [within SECONDS]",
             [](StepArgs& a) { return sdkCheck(a, "call", false); }});
  kinds.add({"expect no call", StepPhase::Anytime,
             "expect no call SERVICE.NAME [ARG=VALUE ...] [since MARK] [for SECONDS]",
             [](StepArgs& a) { return sdkCheck(a, "call", true); }});
  kinds.add({"expect callback", StepPhase::Anytime,
             "expect callback SERVICE.NAME [ARG=VALUE ...] [since MARK] [within SECONDS]",
             [](StepArgs& a) { return sdkCheck(a, "callback", false); }});
  kinds.add({"expect trace", StepPhase::Anytime, "expect trace KIND [FIELD=VALUE ...] [since MARK] [within SECONDS]",
             [](StepArgs& a) { return traceCheck(a, false); }});
  kinds.add({"expect no trace", StepPhase::Anytime, "expect no trace KIND [FIELD=VALUE ...] [since MARK] [for SECONDS]",
             [](StepArgs& a) { return traceCheck(a, true); }});

  for (const char* type : {"int", "float", "string"}) {
    // A string copy for the lambda to own, used in the step's name and usage as well.
    const std::string t = type;
    kinds.add({"expect store " + t, StepPhase::Anytime, fmt::format("expect store {} KEY VALUE [within SECONDS]", t),
               [t](StepArgs& a) { return storeCheck(a, t); }});
  }
  // Registered outside the loop because its usage has no VALUE.
  kinds.add({"expect store missing", StepPhase::Anytime, "expect store missing KEY [within SECONDS]",
             [](StepArgs& a) { return storeCheck(a, "missing"); }});

  kinds.add(
      {"expect timescale", StepPhase::Anytime, "expect timescale X [within SECONDS]", [](StepArgs& a) -> StepAction {
         const double scale = a.number("the time scale").value_or(0);
         Limits limits;
         parseTail(a, kWithin, limits);
         return checkState(
             [scale](ScenarioRun& run) {
               // The game's scale is wrapped as JSON so that it passes through the same comparison
               // as float store values.
               return valueMatches(nlohmann::ordered_json(run.engine().time().timeScale()), scale);
             },
             [](ScenarioRun& run) { return fmt::format("{}", run.engine().time().timeScale()); },
             fmt::format("the time scale to be {}", scale), limits);
       }});

  kinds.add({"expect scene", StepPhase::Anytime, "expect scene NAME [within SECONDS]", [](StepArgs& a) -> StepAction {
               const std::string scene = a.text("the scene").value_or("");
               Limits limits;
               parseTail(a, kWithin, limits);
               return checkState([scene](ScenarioRun& run) { return run.engine().scenes().activeScene() == scene; },
                                 [](ScenarioRun& run) {
                                   const std::string& s = run.engine().scenes().activeScene();
                                   // An empty name means that no scene is open, which is said in
                                   // words instead of printing empty quotes.
                                   return s.empty() ? std::string("no scene is open")
                                                    : fmt::format("the scene \"{}\"", s);
                                 },
                                 fmt::format("the scene \"{}\" to be open", scene), limits);
             }});

  kinds.add({"expect active", StepPhase::Anytime, "expect active NAME [within SECONDS]",
             [](StepArgs& a) { return activeCheck(a, true); }});
  kinds.add({"expect inactive", StepPhase::Anytime, "expect inactive NAME [within SECONDS]",
             [](StepArgs& a) { return activeCheck(a, false); }});
}

}  // namespace app::scenario

// Steps that count trace records and time the gaps between them: "exactly once", "at least three
// times since the level began", "retried after 2, 4 and 8 s". They read the records from a mark (or
// the start) and move no search position of the sequence checks.
//
// A record is named the way the other checks name it, by family:
//   log "WHOLE LINE" | event NAME [P=V ...] | attribution CALL [A=V ...] | call SERVICE.NAME [A=V ...]
//   | callback SERVICE.NAME [A=V ...] | trace KIND [F=V ...]
#include <fmt/format.h>

#include <cmath>

#include "app/scenario/RecordMatch.h"
#include "app/scenario/ScenarioRun.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"

namespace app::scenario {

namespace {

using Record = nlohmann::ordered_json;

// A parsed record pattern: the test run on a trace record, and the phrase that failure texts use
// for it. The test captures its strings and fields by value, so a query can be copied into a
// step's action and outlive the parse.
struct RecordQuery {
  std::function<bool(const Record&)> matches;
  std::string description;
};

// A missing key and a value that is not a string both read as empty text, so a record of another
// shape fails the comparison instead of throwing.
std::string textOf(const Record& r, const char* key) {
  auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// With no expected fields a record matches even without "args"; with at least one, a record
// lacking "args" is no match.
bool argsMatch(const Record& r, const std::vector<FieldExpectation>& fields) {
  auto args = r.find("args");
  return fields.empty() || (args != r.end() && fieldsMatch(*args, fields));
}

// What may follow the subject of a query. It is filled once while parsing and captured by value in
// the action, which reads the limits and gaps when it runs.
struct Tail {
  std::vector<FieldExpectation> fields;
  std::optional<std::string> since;
  std::optional<double> within, forSeconds;
  bool realTime = false;
  struct Gap {
    // Bounds in seconds, both inclusive. A gap written as one number has lo equal to hi; the frame
    // of slack is added only when the step runs, as the frame rate is read from the run.
    double lo = 0, hi = 0;
    bool plain = false;  // written as one number: one frame either side
  };
  std::vector<Gap> gaps;
};

// Bit flags, combined by the caller. A keyword whose flag is not set is read as an ordinary word:
// "within" after "expect exactly" is neither a pair nor a gap and ends as unexpected "within".
enum TailWords : unsigned { kWithin = 1, kFor = 2, kGaps = 4 };

// name=value pairs, since MARK and what the step allows after them.
void parseTail(StepArgs& a, unsigned allow, Tail& t) {
  // The parts may come in any order, except that fields must come before the first gap.
  while (!a.failed() && !a.atEnd()) {
    if (a.accept("since"))
      t.since = a.text("the mark");
    else if ((allow & kWithin) && a.accept("within"))
      t.within = a.seconds("the time limit");
    else if ((allow & kFor) && a.accept("for"))
      t.forSeconds = a.seconds("the time to watch");
    else if ((allow & kGaps) && a.accept("real"))
      t.realTime = true;
    else if (auto w = a.next()) {
      // Once a gap has been read, a name=value word is no longer taken as a field; it goes on to
      // the gap parsing below.
      if (auto pair = splitAssignment(*w); pair && t.gaps.empty()) {
        t.fields.push_back({pair->first, pair->second});
        continue;
      }
      // A gap: S (one frame either side) or A..B.
      const std::size_t dots = w->text.find("..");
      // The word is split at its first "..": "1..1.5" gives "1" and "1.5", while "4" is parsed
      // whole.
      StepArgs lo(dots == std::string::npos ? std::string_view(w->text) : std::string_view(w->text).substr(0, dots));
      // A quoted word, or any word in a step that takes no gaps, gives no lower bound and so ends
      // in the failure below.
      auto from = (allow & kGaps) && !w->quoted ? lo.seconds("a gap") : std::nullopt;
      std::optional<double> to = from;
      if (from && dots != std::string::npos) {
        StepArgs hi(std::string_view(w->text).substr(dots + 2));
        to = hi.seconds("a gap");
      }
      // The two halves have parsers of their own, so their failures have to be passed on to the
      // step's arguments here. A reversed range such as 3..2 is refused too.
      if (!from || !to || *to < *from) {
        a.fail(fmt::format("unexpected \"{}\"", w->text));
        break;
      }
      t.gaps.push_back({*from, *to, dots == std::string::npos});
    }
  }
}

// FAMILY SUBJECT, then the tail.
std::optional<RecordQuery> parseQuery(StepArgs& a, unsigned allow, Tail& tail) {
  // Turns the words into a query by family. The caller gets nothing if the family or the subject's
  // shape is wrong, and the reason is left in the arguments. The tail is read before the family is
  // judged, so a mistake in the tail is the one reported first.
  const std::string family = a.text("the record family (log, event, attribution, call, callback, trace)").value_or("");
  if (a.failed()) return std::nullopt;
  const std::string subject = a.text("what to look for").value_or("");
  parseTail(a, allow, tail);
  if (a.failed()) return std::nullopt;
  const auto fields = tail.fields;
  const std::string with = fields.empty() ? "" : " with " + describe(fields);
  if (family == "log") {
    // This marks the parse as failed but a query is still returned, so a returned query alone does
    // not mean that the parse succeeded.
    if (!fields.empty()) a.fail("a log line has no fields to compare");
    // The subject must equal the whole text of the line; a part of it does not match.
    return RecordQuery{
        [subject](const Record& r) { return textOf(r, "kind") == "log" && textOf(r, "text") == subject; },
        fmt::format("the log line \"{}\"", subject)};
  }
  if (family == "event")
    return RecordQuery{[subject, fields](const Record& r) {
                         // The family word and the recorded kind differ here: events are stored as
                         // "analytics". Their parameters are compared by parametersMatch on the
                         // whole record, not through "args".
                         return textOf(r, "kind") == "analytics" && textOf(r, "event") == subject &&
                                parametersMatch(r, fields);
                       },
                       fmt::format("the analytics event \"{}\"{}", subject, with)};
  if (family == "attribution")
    return RecordQuery{[subject, fields](const Record& r) {
                         return textOf(r, "kind") == "attribution" && textOf(r, "name") == subject &&
                                argsMatch(r, fields);
                       },
                       fmt::format("the attribution call {}{}", subject, with)};
  if (family == "call" || family == "callback") {
    const std::size_t dot = subject.find('.');
    // Both sides of the dot must be there, so "mediation", ".show" and "mediation." are refused.
    // The split is at the first dot: "a.b.c" means service "a" and name "b.c".
    if (dot == std::string::npos || dot == 0 || dot + 1 == subject.size()) {
      a.fail(fmt::format("\"{}\" is not SERVICE.NAME, e.g. mediation.loadInterstitial", subject));
      return std::nullopt;
    }
    const std::string service = subject.substr(0, dot), name = subject.substr(dot + 1);
    // Calls and their callbacks share the kind "sdk"; the family word itself is compared with the
    // record's "type" to tell them apart.
    return RecordQuery{[family, service, name, fields](const Record& r) {
                         return textOf(r, "kind") == "sdk" && textOf(r, "type") == family &&
                                textOf(r, "service") == service && textOf(r, "name") == name && argsMatch(r, fields);
                       },
                       fmt::format("the SDK {} {}{}", family, subject, with)};
  }
  if (family == "trace")
    return RecordQuery{
        // Here the subject is the record's kind, and the fields are looked up on the record itself
        // rather than under "args".
        [subject, fields](const Record& r) { return textOf(r, "kind") == subject && fieldsMatch(r, fields); },
        fmt::format("a \"{}\" record{}", subject, with)};
  a.fail(fmt::format("\"{}\" is not a record family: log, event, attribution, call, callback or trace", family));
  return std::nullopt;
}

// Where the step starts reading, and " since the mark M" for its texts.
std::optional<std::size_t> startOf(const ScenarioRun& run, const Tail& t, std::optional<Failure>& failure) {
  // A mark stands for a position in the run's records, and without one reading starts at 0. An
  // empty result comes with the failure filled in, which the caller returns as it is. The lookup
  // happens when the step runs, so the mark step must have run by then.
  if (!t.since) return 0;
  auto m = run.mark(*t.since);
  if (!m)
    failure = Failure{fmt::format("a mark \"{}\"", *t.since), "no step \"mark " + *t.since + "\" ran before this one"};
  return m;
}

// Gives positions in run.records(), in recorded order, not copies of the records. Each call scans
// again from the start position, so it also finds records added by frames run since the last call.
std::vector<std::size_t> hitsFrom(const ScenarioRun& run, std::size_t from, const RecordQuery& q) {
  std::vector<std::size_t> hits;
  const auto& records = run.records();
  for (std::size_t i = from; i < records.size(); ++i)
    if (q.matches(records[i])) hits.push_back(i);
  return hits;
}

std::string listed(const ScenarioRun& run, const std::vector<std::size_t>& hits) {
  if (hits.empty()) return "none";
  std::string out = fmt::format("{}:", hits.size());
  // Keeps a failure text short: with 8 hits it starts at position 3 and shows the last five,
  // headed by the full count of 8. Five hits or fewer are all shown.
  const std::size_t first = hits.size() > 5 ? hits.size() - 5 : 0;
  if (first) out += " (the last 5)";
  for (std::size_t i = first; i < hits.size(); ++i) out += "\n          " + brief(run.records()[hits[i]]);
  return out;
}

enum class Count { Exactly, AtLeast };

// Builds both counting steps. Parsing happens now, and the returned action counts when the step
// runs. An empty action means that no query could be parsed. "exactly" takes "for" and "at least"
// takes "within", as the two use time differently.
StepAction countCheck(StepArgs& a, Count count) {
  const std::int64_t n = a.integer("the count").value_or(0);
  if (!a.failed() && n < 0) a.fail("a count is 0 or more");
  Tail tail;
  auto query = parseQuery(a, count == Count::Exactly ? kFor : kWithin, tail);
  if (!query) return {};
  return [n, count, q = *query, tail](ScenarioRun& run) -> std::optional<Failure> {
    std::optional<Failure> failure;
    const auto from = startOf(run, tail, failure);
    if (!from) return failure;
    const std::string when = tail.since ? fmt::format(" since the mark \"{}\"", *tail.since) : "";
    if (count == Count::Exactly) {
      // The whole time is played before counting, with no early stop, because a record arriving
      // late can still break an exact count. With N = 0 this checks that nothing comes during that
      // time.
      if (tail.forSeconds) run.runFrames(run.framesFor(*tail.forSeconds));
      const auto hits = hitsFrom(run, *from, q);
      if (static_cast<std::int64_t>(hits.size()) == n) return std::nullopt;
      return Failure{fmt::format("exactly {} of {}{}{}", n, q.description, when,
                                 tail.forSeconds ? fmt::format(" (watched {} s more)", *tail.forSeconds) : ""),
                     listed(run, hits)};
    }
    // Counts afresh at each test, so that records added while frames run are included. Unlike an
    // exact count, this one cannot be undone by later records, so waiting may end as soon as N is
    // reached.
    auto enough = [&] { return static_cast<std::int64_t>(hitsFrom(run, *from, q).size()) >= n; };
    if (run.runUntil(tail.within ? run.framesFor(*tail.within) : 0, enough)) return std::nullopt;
    return Failure{fmt::format("at least {} of {}{}{}", n, q.description, when,
                               tail.within ? fmt::format(" within {} s", *tail.within) : ""),
                   listed(run, hitsFrom(run, *from, q))};
  };
}

}  // namespace

void addCountSteps(StepKinds& kinds) {
  kinds.add({"expect exactly", StepPhase::Anytime,
             "expect exactly N FAMILY SUBJECT [FIELD=VALUE ...] [since MARK] [for SECONDS]",
             [](StepArgs& a) { return countCheck(a, Count::Exactly); }});
  kinds.add({"expect at least", StepPhase::Anytime,
             "expect at least N FAMILY SUBJECT [FIELD=VALUE ...] [since MARK] [within SECONDS]",
             [](StepArgs& a) { return countCheck(a, Count::AtLeast); }});

  kinds.add(
      {"expect gaps", StepPhase::Anytime,
       "expect gaps FAMILY SUBJECT [FIELD=VALUE ...] [since MARK] [real] GAP ... [within SECONDS] (GAP: S or A..B)",
       [](StepArgs& a) -> StepAction {
         Tail tail;
         auto query = parseQuery(a, kGaps | kWithin, tail);
         if (!query) return {};
         // Without this an empty list of gaps would leave the action nothing to compare.
         if (!a.failed() && tail.gaps.empty()) a.fail("no gap given: expect gaps ... 2 4 8, or 1..1.5");
         return [q = *query, tail](ScenarioRun& run) -> std::optional<Failure> {
           std::optional<Failure> failure;
           const auto from = startOf(run, tail, failure);
           if (!from) return failure;
           // The length of one frame in seconds, the slack of a plain gap. At 60 frames per second
           // a gap of 2 accepts about 1.983 to 2.017 s, while a range such as 1..1.5 is used just
           // as written.
           const double frame = 1.0 / run.options().frameRate;
           // Scheduled calls land on frame boundaries: a plain gap holds within one frame.
           std::vector<std::pair<double, double>> bounds;
           std::string expected = "gaps of";
           for (const auto& g : tail.gaps) {
             bounds.emplace_back(g.plain ? g.lo - frame : g.lo, g.plain ? g.hi + frame : g.hi);
             expected += g.plain ? fmt::format(" {:g}", g.lo) : fmt::format(" {:g}..{:g}", g.lo, g.hi);
           }
           const char* clock = tail.realTime ? "real" : "game";
           // N gaps lie between N + 1 times. "2 4 8" needs four records, or three after a mark,
           // where the mark supplies the first time.
           const std::size_t needed = bounds.size() + (tail.since ? 0 : 1);
           std::vector<std::size_t> hits;
           // Keeps the hits it finds as well as testing them: the times and the failure text below
           // use the list left by the last test.
           auto enough = [&] { return (hits = hitsFrom(run, *from, q)).size() >= needed; };
           run.runUntil(tail.within ? run.framesFor(*tail.within) : 0, enough);
           const auto& records = run.records();
           // Reads the game or the real time stamped on a record; a record without that field
           // counts as time 0.
           auto timeAt = [&](std::size_t i) { return records[i].value(clock, 0.0); };
           std::vector<double> times;
           // From a mark, the first gap is from the mark's step to the first record.
           if (tail.since && *from > 0) times.push_back(timeAt(*from - 1));
           for (std::size_t h : hits) times.push_back(timeAt(h));
           expected += fmt::format(" s of {} time between {}{}", clock, q.description,
                                   tail.since ? fmt::format(", from the mark \"{}\"", *tail.since) : "");
           std::string seen;
           // Too few times fail the step even if the gaps that were seen all fit. Surplus records
           // do no harm, as the loop stops after the last expected gap.
           bool ok = times.size() > bounds.size();
           for (std::size_t i = 0; i + 1 < times.size() && i < bounds.size(); ++i) {
             // Gaps run from one time to the next, not from the start: times 10, 12, 16 and 24
             // give 2, 4 and 8.
             const double gap = times[i + 1] - times[i];
             seen += fmt::format("{}{:.4g}", seen.empty() ? "" : " ", gap);
             // The tiny margin absorbs rounding in the subtraction, so a gap right on a bound
             // passes. The loop goes on after a miss so that the failure text shows the later gaps
             // too.
             ok = ok && gap >= bounds[i].first - 1e-9 && gap <= bounds[i].second + 1e-9;
           }
           if (ok) return std::nullopt;
           return Failure{expected, fmt::format("gaps {} ({} record(s): {})", seen.empty() ? "none" : seen, hits.size(),
                                                listed(run, hits))};
         };
       }});
}

}  // namespace app::scenario

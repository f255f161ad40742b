// Steps that set and read the settings of scene objects by path (Object/Type.field, see
// FieldPath.h): what a scene or template author would set, changed at a point of the session, and
// read back as a check or into the trace.
#include <fmt/format.h>

#include "app/scenario/FieldPath.h"
#include "app/scenario/ScenarioRun.h"
#include "app/scenario/SceneQueries.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace app::scenario {

namespace {

std::optional<FieldPath> pathArgument(StepArgs& a) {
  const std::string text = a.text("the field path").value_or("");
  // Stops before parsing, so that a missing argument is not reported as a malformed path as well.
  if (a.failed()) return std::nullopt;
  std::string error;
  auto path = parseFieldPath(text, error);
  if (!path) a.fail(error);
  return path;
}

// A value as a content file writes it: JSON ([0, 90, 0], "a text", true), else one bare word
// (an enumeration member, "#ff8800").
std::optional<nlohmann::json> valueArgument(StepArgs& a, const std::string& text) {
  if (text.empty()) {
    a.fail("the value is missing");
    return std::nullopt;
  }
  // With exceptions turned off, text that is not JSON gives a discarded value, and the word rule
  // below gets its turn. JSON goes first, so a bare 12 is a number and true a boolean; to mean the
  // text 12, the scenario has to quote it.
  nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
  if (!v.is_discarded()) return v;
  StepArgs words(text);
  auto only = words.next();
  // The whole text must be one word. Two bare words are refused rather than cut after the first,
  // so a longer text has to be written in quotes.
  if (only && words.atEnd() && !words.failed()) return only->value();
  a.fail(fmt::format("the value is JSON or one word, not {}", text));
  return std::nullopt;
}

// The rest of the line without a trailing "within S".
std::string valueText(StepArgs& a, std::optional<double>& within) {
  std::string rest = a.rest();
  // The last " within " is taken, and only cut off when everything after its 8 characters reads as
  // one time. `"Level 3" within 2` gives the value "Level 3" and a limit of 2 s; if the tail is
  // anything else, it stays part of the value and `within` stays unset.
  const std::size_t at = rest.rfind(" within ");
  if (at != std::string::npos) {
    StepArgs tail(std::string_view(rest).substr(at + 8));
    auto s = tail.seconds("the time limit");
    if (s && tail.atEnd()) {
      within = s;
      rest.resize(at);
    }
  }
  return rest;
}

}  // namespace

// Each handler here parses its line once and returns an action that runs later, when the session
// reaches the step. The actions copy what they need, since the StepArgs belong to the parsing, and
// a handler for set or expect field returns an empty action once an argument has failed.
void addFieldSteps(StepKinds& kinds) {
  kinds.add({"set", StepPhase::Anytime, "set Object/Type.field VALUE", [](StepArgs& a) -> StepAction {
               auto path = pathArgument(a);
               if (!path) return {};
               auto value = valueArgument(a, a.rest());
               if (!value) return {};
               return [p = *path, v = *value](ScenarioRun& run) -> std::optional<Failure> {
                 std::string error;
                 if (!writeField(run.engine(), p, v, error))
                   return Failure{fmt::format("{} to take {}", p.text(), v.dump()), error};
                 // Recorded only after the write succeeded, so the trace holds no value that the
                 // field refused.
                 run.record("set", {{"field", p.text()}, {"value", v}});
                 return std::nullopt;
               };
             }});

  kinds.add({"expect field", StepPhase::Anytime, "expect field Object/Type.field VALUE [within SECONDS]",
             [](StepArgs& a) -> StepAction {
               auto path = pathArgument(a);
               if (!path) return {};
               std::optional<double> within;
               auto value = valueArgument(a, valueText(a, within));
               if (!value) return {};
               return [p = *path, v = *value, within](ScenarioRun& run) -> std::optional<Failure> {
                 std::string error;
                 std::optional<nlohmann::ordered_json> actual;
                 // Reads the field afresh on each call, so an object that appears only later can
                 // still satisfy the step. `actual` and `error` keep the outcome of the latest try
                 // for the failure message, and clearing `error` first stops an earlier one from
                 // lingering there.
                 auto holds = [&] {
                   error.clear();
                   actual = readField(run.engine(), p, error);
                   return actual && fieldValueMatches(*actual, v);
                 };
                 // Without a limit the frame budget is 0; with one, the seconds are converted to
                 // frames by the run.
                 if (run.runUntil(within ? run.framesFor(*within) : 0, holds)) return std::nullopt;
                 return Failure{fmt::format("{} to be {}{}", p.text(), v.dump(),
                                            within ? fmt::format(" within {} s", *within) : ""),
                                actual ? actual->dump() : error};
               };
             }});

  kinds.add({"probe", StepPhase::Anytime, "probe NAME [Type.field ...]", [](StepArgs& a) -> StepAction {
               const std::string name = a.text("the object's name").value_or("");
               std::vector<FieldPath> fields;
               while (!a.failed() && !a.atEnd()) {
                 const std::string field = a.text("a field").value_or("");
                 std::string error;
                 // The object's name is put in front of each field, so probe Ground
                 // Material._Color reads Ground/Material._Color. A bad field is thus reported
                 // while the line is parsed, not in the middle of the session.
                 auto p = parseFieldPath(name + "/" + field, error);
                 if (!p)
                   a.fail(fmt::format("\"{}\" is not Type.field", field));
                 else
                   fields.push_back(*p);
               }
               return [name, fields](ScenarioRun& run) -> std::optional<Failure> {
                 engine::Object* o = findObject(run.engine(), name);
                 if (!o)
                   return Failure{fmt::format("an object \"{}\" to probe", name), describeMissing(run.engine(), name)};
                 const engine::Transform& t = o->transform();
                 const engine::Vec3 p = t.position(), r = t.eulerAngles(), s = t.lossyScale();
                 // Made an object explicitly, so a probe without fields records {} and not null.
                 nlohmann::json values = nlohmann::json::object();
                 for (const FieldPath& f : fields) {
                   std::string error;
                   auto v = readField(run.engine(), f, error);
                   // One field that cannot be read fails the step before anything is recorded, so
                   // a probe in the trace has all the fields it asked for.
                   if (!v) return Failure{fmt::format("{} to probe", f.text()), error};
                   values[f.type + "." + f.field] = *v;
                 }
                 run.record("probe", {{"object", name},
                                      {"active", o->activeInHierarchy()},
                                      {"position", {p.x, p.y, p.z}},
                                      {"rotation", {r.x, r.y, r.z}},
                                      {"scale", {s.x, s.y, s.z}},
                                      {"fields", values}});
                 return std::nullopt;
               };
             }});
}

}  // namespace app::scenario

// Steps that change and check what the open scene holds: load a scene by name after the launch,
// make an object from a template, check that an object is there or gone, and strike a body so that
// the physics contact reaches the game the way any other contact does.
#include <fmt/format.h>

#include "app/scenario/LayoutCheck.h"
#include "app/scenario/ScenarioRun.h"
#include "app/scenario/SceneQueries.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace app::scenario {

// The ball a `strike` step throws: it records what it touched first and goes away then.
class ScenarioStriker : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override {
    // One strike gives at most one "contact" record: the ball may touch something else before its
    // destruction takes effect. A collision without an object does not use up the strike.
    if (touched_ || !collision.object) return;
    touched_ = true;
    engine().trace().record("contact", {{"object", collision.object->name()}, {"by", object().name()}});
    engine::destroy(object());
  }

 private:
  bool touched_ = false;
};
ENGINE_COMPONENT(ScenarioStriker)

namespace {

// The striker flies at this speed; its mass carries the momentum the step asks for.
constexpr float kStrikerSpeed = 5.0f;
constexpr float kStrikerRadius = 0.15f;
// Measured between centre and origin: with the 0.15 radius, the ball's front starts 0.85 m away,
// so the start is clear only of bodies that reach less far towards it.
constexpr float kStrikerStart = 1.0f;  // metres before the struck object's origin
// At 5 m/s the ball covers the 1 metre to the origin in 0.2 s, so this limit matters for a ball
// that hits nothing.
constexpr float kStrikerLifetime = 2.0f;

// Joins the captured lines of level Error with "; ". An empty result means there were none, and
// the callers use it as that test.
std::string errorLines(const engine::LogCapture& capture) {
  std::string out;
  for (const auto& l : capture.lines())
    if (l.level == engine::LogLevel::Error) out += (out.empty() ? "" : "; ") + l.text;
  return out;
}

bool present(engine::Engine& e, const std::string& name) {
  engine::Object* o = findObject(e, name);
  // An object being destroyed can still be found by name, but counts as gone. An inactive one
  // counts as present.
  return o && !o->isDestroying();
}

// Serves both "expect exists" and "expect gone"; wanted says which. The words are read now and
// copied into the action, because the arguments are not there any more when the step runs.
StepAction presenceCheck(StepArgs& a, bool wanted) {
  const std::string name = a.text("the object's name").value_or("");
  std::optional<double> within;
  if (a.accept("within")) within = a.seconds("the time limit");
  if (!a.failed() && !a.atEnd()) a.fail(fmt::format("unexpected \"{}\"", a.rest()));
  return [name, wanted, within](ScenarioRun& run) -> std::optional<Failure> {
    // Without a time limit the frame count is 0, so the question is asked once and no frame runs.
    // With "within 0.5" at 60 frames per second it is asked before the first frame and after each
    // of up to 30, and the first match ends the wait.
    if (run.runUntil(within ? run.framesFor(*within) : 0, [&] { return present(run.engine(), name) == wanted; }))
      return std::nullopt;
    const std::string limit = within ? fmt::format(" within {} s", *within) : "";
    if (wanted) return Failure{fmt::format("an object \"{}\"{}", name, limit), describeMissing(run.engine(), name)};
    // Looked up again only to say in what state the object is. An inactive object also fails
    // "expect gone", and the text tells the two cases apart.
    engine::Object* o = findObject(run.engine(), name);
    return Failure{fmt::format("no object \"{}\"{}", name, limit),
                   fmt::format("\"{}\" is there ({})", name, o && o->activeInHierarchy() ? "active" : "inactive")};
  };
}

// Objects at this path (not on their way out), wherever they sit in the scene.
int countObjects(engine::Engine& e, const std::string& path) {
  // "Door/Handle" splits into "Door" and "Handle". Without a slash, substr with npos takes the
  // whole path as the name and below stays empty.
  const std::size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  const std::string below = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  int n = 0;
  // Tests every object with the first name instead of stopping at one: two "Door" objects that
  // each have a "Handle" count as 2. A match adds at most one, since findChild gives a single
  // object.
  e.world().forEachObject([&](engine::Object& o) {
    if (o.name() != first) return;
    engine::Object* target = below.empty() ? &o : o.findChild(below);
    if (target && !target->isDestroying()) ++n;
  });
  return n;
}

}  // namespace

// Each kind pairs a parse function, run while the file is read, with the action it returns, run
// when the step's turn comes. Names of objects, scenes and templates are therefore looked up only
// in the action, and a misspelt one shows up as a failed step, not as a parse error. The value_or
// defaults only let parsing carry on: once the arguments have failed, the parser discards the
// action.
void addSceneSteps(StepKinds& kinds) {
  kinds.add({"load scene", StepPhase::Running, "load scene NAME", [](StepArgs& a) -> StepAction {
               const std::string scene = a.text("the scene").value_or("");
               return [scene](ScenarioRun& run) -> std::optional<Failure> {
                 // Made before the load, so that errors logged while loading can be quoted in the
                 // failure.
                 engine::LogCapture capture;
                 engine::Scenes& scenes = run.engine().scenes();
                 // Loaded between frames, as a load requested at the end of the previous frame would be.
                 if (!scenes.load(scene)) {
                   std::string order;
                   for (const std::string& s : scenes.buildOrder()) order += (order.empty() ? "" : ", ") + s;
                   return Failure{fmt::format("the scene \"{}\" to load", scene),
                                  fmt::format("{} (build order: {})", errorLines(capture), order)};
                 }
                 // Carries out the load here, so the next step already sees the new scene without
                 // a frame having run.
                 scenes.applyPendingLoad();
                 // A scene can load and still log errors; the step fails then too, with the new
                 // scene already in place.
                 if (std::string problems = errorLines(capture); !problems.empty())
                   return Failure{fmt::format("the scene \"{}\" to load without problems", scene), problems};
                 return std::nullopt;
               };
             }});

  kinds.add({"make", StepPhase::Running, "make TEMPLATE [under PARENT] [as NAME]", [](StepArgs& a) -> StepAction {
               const std::string templ = a.text("the template").value_or("");
               std::string parent, name;
               // "under" and "as" may come in either order. If one is repeated the last wins:
               // "make Crate as A as B" names the copy B.
               while (!a.failed() && !a.atEnd()) {
                 if (a.accept("under"))
                   parent = a.text("the parent").value_or("");
                 else if (a.accept("as"))
                   name = a.text("the new object's name").value_or("");
                 else
                   a.fail(fmt::format("unexpected \"{}\"", a.rest()));
               }
               return [templ, parent, name](ScenarioRun& run) -> std::optional<Failure> {
                 engine::Engine& e = run.engine();
                 const engine::Object* source = e.templates().find(templ);
                 if (!source) {
                   std::string names;
                   for (const std::string& n : e.templates().names()) names += (names.empty() ? "" : ", ") + n;
                   return Failure{fmt::format("a template \"{}\"", templ),
                                  fmt::format("the templates: {}", names.empty() ? "none" : names)};
                 }
                 engine::Object* under = nullptr;
                 // No parent given leaves under null for the copy. A parent that was named but not
                 // found ends the step before anything is made.
                 if (!parent.empty() && !(under = findObject(e, parent)))
                   return Failure{fmt::format("a parent \"{}\" for the copy of {}", parent, templ),
                                  describeMissing(e, parent)};
                 engine::LogCapture capture;
                 engine::Object& copy = e.templates().instantiate(*source, under);
                 if (!name.empty()) copy.setName(name);
                 // Written after the renaming, so the trace carries the final name, and before the
                 // error check, so a copy that logged problems is recorded as well.
                 run.record("make", {{"template", templ}, {"object", copy.name()}, {"parent", parent}});
                 if (std::string problems = errorLines(capture); !problems.empty())
                   return Failure{fmt::format("a copy of {} without problems", templ), problems};
                 return std::nullopt;
               };
             }});

  kinds.add({"expect exists", StepPhase::Anytime, "expect exists NAME [within SECONDS]",
             [](StepArgs& a) { return presenceCheck(a, true); }});
  kinds.add({"expect gone", StepPhase::Anytime, "expect gone NAME [within SECONDS]",
             [](StepArgs& a) { return presenceCheck(a, false); }});

  kinds.add(
      {"expect objects", StepPhase::Anytime, "expect objects NAME N [within SECONDS]", [](StepArgs& a) -> StepAction {
         const std::string name = a.text("the object's name").value_or("");
         // 0 is a valid count and asks that no such object is there.
         const std::int64_t n = a.integer("the number of objects").value_or(0);
         std::optional<double> within;
         if (a.accept("within")) within = a.seconds("the time limit");
         if (!a.failed() && !a.atEnd()) a.fail(fmt::format("unexpected \"{}\"", a.rest()));
         return [name, n, within](ScenarioRun& run) -> std::optional<Failure> {
           // The count must be exactly n at one of the moments it is asked: waiting for 3, a count
           // that goes from 2 straight to 4 does not pass. Objects being destroyed are already
           // left out.
           if (run.runUntil(within ? run.framesFor(*within) : 0, [&] { return countObjects(run.engine(), name) == n; }))
             return std::nullopt;
           return Failure{
               fmt::format("{} object(s) \"{}\"{}", n, name, within ? fmt::format(" within {} s", *within) : ""),
               fmt::format("{}", countObjects(run.engine(), name))};
         };
       }});

  kinds.add({"expect clear", StepPhase::Running, "expect clear NAME [of NAME ...]", [](StepArgs& a) -> StepAction {
               const std::string name = a.text("the UI element").value_or("");
               std::vector<std::string> others;
               if (a.accept("of")) {
                 // Takes every remaining word as a name, so nothing else can follow "of".
                 while (!a.failed() && !a.atEnd())
                   others.push_back(a.text("an element or object to keep clear of").value_or(""));
                 // Without this a bare "of" would pass as if no names had been asked for.
                 if (others.empty()) a.fail("\"of\" needs at least one name");
               }
               if (!a.failed() && !a.atEnd()) a.fail(fmt::format("unexpected \"{}\"", a.rest()));
               return [name, others](ScenarioRun& run) -> std::optional<Failure> {
                 // Gives the text of what is wrong, or none when the layout holds. There is no
                 // time limit here, so a layout that needs time to settle needs a waiting step
                 // before this one.
                 const std::optional<std::string> problem = layoutProblem(run.app(), name, others);
                 if (!problem) return std::nullopt;
                 return Failure{
                     fmt::format("\"{}\" inside the safe area, off the banners and clear of what is named", name),
                     *problem};
               };
             }});

  kinds.add({"expect seen", StepPhase::Running, "expect seen NAME in ELEMENT", [](StepArgs& a) -> StepAction {
               const std::string name = a.text("the scene object").value_or("");
               // Checked only while nothing has failed, so a missing object name is not followed
               // by a second complaint about "in".
               if (!a.failed() && !a.accept("in")) a.fail("\"in\" and the UI element to see it in");
               const std::string element = a.text("the UI element").value_or("");
               if (!a.failed() && !a.atEnd()) a.fail(fmt::format("unexpected \"{}\"", a.rest()));
               return [name, element](ScenarioRun& run) -> std::optional<Failure> {
                 const std::optional<std::string> problem = seenInProblem(run.app(), name, element);
                 if (!problem) return std::nullopt;
                 return Failure{fmt::format("\"{}\" seen inside \"{}\"", name, element), *problem};
               };
             }});

  kinds.add({"strike", StepPhase::Running, "strike NAME direction X Y Z force N [tag TAG] [layer L]",
             [](StepArgs& a) -> StepAction {
               const std::string name = a.text("the object to strike").value_or("");
               engine::Vec3 direction(0.0f);
               float force = 0.0f;
               std::string tag = "Untagged";
               int layer = 0;
               bool haveDirection = false, haveForce = false;
               while (!a.failed() && !a.atEnd()) {
                 if (a.accept("direction")) {
                   // A missing or bad number becomes 0 here, but the failure stays noted and ends
                   // the loop after this clause.
                   for (int i = 0; i < 3; ++i) direction[i] = static_cast<float>(a.number("the direction").value_or(0));
                   haveDirection = true;
                 } else if (a.accept("force")) {
                   force = static_cast<float>(a.number("the force").value_or(0));
                   haveForce = true;
                 } else if (a.accept("tag")) {
                   tag = a.text("the tag").value_or("");
                 } else if (a.accept("layer")) {
                   // A word that is no number becomes -1, which the range check below refuses too.
                   layer = static_cast<int>(a.integer("the layer").value_or(-1));
                   if (layer < 0 || layer > 31) a.fail("a layer is 0 to 31");
                 } else {
                   a.fail(fmt::format("unexpected \"{}\"", a.rest()));
                 }
               }
               // The length test also protects the normalize below, which would divide by zero for
               // 0 0 0.
               if (!a.failed() && (!haveDirection || glm::length(direction) < 1e-6f))
                 a.fail("a strike needs a direction X Y Z that is not 0 0 0");
               if (!a.failed() && (!haveForce || force <= 0.0f))
                 a.fail("a strike needs a force above 0 (the momentum it carries, kg m/s)");
               // Leaves before normalize sees an unusable direction; the parser ignores the empty
               // action because the arguments failed.
               if (a.failed()) return {};
               // Only the direction counts: 0 0 2 strikes exactly like 0 0 1. Unnormalised, the
               // length would stretch both the start distance and the speed.
               direction = glm::normalize(direction);
               return [name, direction, force, tag, layer](ScenarioRun& run) -> std::optional<Failure> {
                 engine::Engine& e = run.engine();
                 engine::Object* target = findObject(e, name);
                 if (!target) return Failure{fmt::format("an object \"{}\" to strike", name), describeMissing(e, name)};
                 engine::Object& ball = e.world().createObject("Striker");
                 ball.setTag(tag);
                 ball.setLayer(layer);
                 // Starts behind the target along the flight: for a target at 0 0 0 and direction
                 // 1 0 0 the ball begins at -1 0 0 and flies towards +x. The position is read
                 // once, so a target that moves away can be missed.
                 ball.transform().setPosition(target->transform().position() - direction * kStrikerStart);
                 ball.addComponent<engine::SphereCollider>().setRadius(kStrikerRadius);
                 auto& body = ball.addComponent<engine::Rigidbody>();
                 // Keeps the ball on a straight line towards the target's origin.
                 body.setUseGravity(false);
                 // Momentum is mass times speed: force 10 gives a mass of 2 kg, which at 5 m/s
                 // carries 10 kg m/s.
                 body.setMass(force / kStrikerSpeed);
                 body.setVelocity(direction * kStrikerSpeed);
                 ball.addComponent<ScenarioStriker>();
                 // Delayed removal in case nothing is touched; a contact destroys the ball
                 // earlier.
                 engine::destroy(ball, kStrikerLifetime);
                 // The step ends without running a frame, so the ball has not moved yet. The
                 // contact can only come in frames run by later steps, and a check on its effects
                 // needs a wait or a time limit.
                 run.record(
                     "strike",
                     {{"object", name}, {"direction", {direction.x, direction.y, direction.z}}, {"force", force}});
                 return std::nullopt;
               };
             }});
}

}  // namespace app::scenario

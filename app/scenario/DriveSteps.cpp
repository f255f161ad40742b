// Steps that play the game: launch it, let time pass, use the pointer, call screen-control
// operations, click buttons, act on sandbox adverts, send the app's own events, take pictures and
// switch the autoplay bot.
#include <fmt/format.h>

#include <filesystem>
#include <limits>

#include "app/core/Autoplay.h"
#include "app/scenario/ScenarioRun.h"
#include "app/scenario/SceneQueries.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/shell/App.h"
#include "engine/ui/Button.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"

namespace app::scenario {

namespace {

// Where a pointer step acts, as written in the scenario. It stays unresolved until the step runs,
// because the screen size, the pointer and the objects can change before then. `at` holds pixels
// or fractions depending on `kind`; `object` is filled for Object alone.
struct PointerTarget {
  enum class Kind { Pixels, Normalized, Object, Last } kind = Kind::Last;
  glm::vec2 at{0.0f};
  std::string object;
};

// X Y | normalized X Y | object NAME; with `optional`, nothing means where the pointer is.
PointerTarget parseTarget(StepArgs& a, bool optional) {
  PointerTarget t;
  if (optional && a.atEnd()) return t;
  if (a.accept("object")) {
    t.kind = PointerTarget::Kind::Object;
    t.object = a.text("the object's name").value_or("");
    return t;
  }
  t.kind = a.accept("normalized") ? PointerTarget::Kind::Normalized : PointerTarget::Kind::Pixels;
  auto x = a.number("x");
  auto y = a.number("y");
  // Each coordinate is tested only if it was read, so a missing number is not also reported as out
  // of range; 0 and 1 themselves are allowed.
  if (t.kind == PointerTarget::Kind::Normalized && ((x && (*x < 0 || *x > 1)) || (y && (*y < 0 || *y > 1))))
    a.fail("normalized positions run from 0 to 1");
  t.at = {static_cast<float>(x.value_or(0)), static_cast<float>(y.value_or(0))};
  return t;
}

// Turns a target into a screen position at the moment the step runs. The cases that can come up
// empty, Last and Object, fill `failure` first with what was expected and what was found.
std::optional<glm::vec2> resolveTarget(ScenarioRun& run, const PointerTarget& t, Failure& failure) {
  engine::Engine& e = run.engine();
  switch (t.kind) {
    case PointerTarget::Kind::Pixels:
      return t.at;
    case PointerTarget::Kind::Normalized:
      // On a 1920 by 1080 screen, normalized 0.5 0.25 gives 960, 270.
      return t.at * glm::vec2(engine::Screen::sizeOf(e));
    case PointerTarget::Kind::Last:
      // Empty until the pointer has been placed, so a bare `release` before that fails.
      if (run.pointer()) return run.pointer();
      failure = {"a pointer position", "the pointer was never placed: give a position"};
      return std::nullopt;
    case PointerTarget::Kind::Object: {
      // Looked up each time the step runs, so an object that has moved is hit where it is now.
      engine::Object* o = findObject(e, t.object);
      if (!o) {
        failure = {fmt::format("the object \"{}\" on the screen", t.object), describeMissing(e, t.object)};
        return std::nullopt;
      }
      std::string error;
      auto at = screenPositionOf(e, *o, error);
      if (!at) failure = {fmt::format("the object \"{}\" on the screen", t.object), error};
      return at;
    }
  }
  return std::nullopt;
}

enum class PointerAct { Press, Move, Release, Tap };

// Builds the action for the four pointer acts. The target is parsed here, once; the action holds
// its own copies of target and act, and does its work through the engine's input as injected
// events, each recorded in the trace.
StepAction pointerStep(StepArgs& a, PointerAct act) {
  // Press and tap need a written target; move and release may fall back on the last position.
  const PointerTarget target = parseTarget(a, act == PointerAct::Release || act == PointerAct::Move);
  return [target, act](ScenarioRun& run) -> std::optional<Failure> {
    Failure failure;
    auto at = resolveTarget(run, target, failure);
    if (!at) return failure;
    // Remembered so that a later release without a target lands here.
    run.pointer() = *at;
    engine::Input& input = engine::Input::of(run.engine());
    auto traced = [&](const char* event) { run.record("pointer", {{"event", event}, {"x", at->x}, {"y", at->y}}); };
    // The pointer is moved to where it acts first, as a finger or mouse gets there before it presses.
    input.injectPointerMove(*at);
    if (act == PointerAct::Move) traced("move");
    if (act == PointerAct::Press || act == PointerAct::Tap) {
      input.injectPointerDown(*at);
      traced("down");
    }
    // The frame in between lets the game see the pointer held; without it, down and up would fall
    // in the same frame. A tap therefore moves the run on by one frame, while the other acts run
    // none.
    if (act == PointerAct::Tap) run.runFrames(1);
    if (act == PointerAct::Release || act == PointerAct::Tap) {
      input.injectPointerUp(*at);
      traced("up");
    }
    return std::nullopt;
  };
}

// Picks the type of the operation's argument from how the word reads as a JSON value. What is
// neither a number nor a boolean goes over as the text written.
engine::OpArg opArgOf(const Word& w) {
  const nlohmann::json v = w.value();
  if (v.is_number_integer()) return static_cast<int>(v.get<std::int64_t>());
  if (v.is_number_float()) return v.get<float>();
  if (v.is_boolean()) return v.get<bool>();
  return w.text;
}

// Joins the Error lines of a capture with "; " and leaves out the other levels. An empty result
// means no error was logged, which `launch` relies on as its test.
std::string errorLines(const engine::LogCapture& capture) {
  std::string out;
  for (const auto& l : capture.lines()) {
    if (l.level != engine::LogLevel::Error) continue;
    if (!out.empty()) out += "; ";
    out += l.text;
  }
  return out;
}

// Wraps a call on the engine as a step that takes no arguments and reports no failure. `act` is a
// plain function pointer, so only lambdas that capture nothing can be passed.
StepAction appEvent(StepArgs&, void (*act)(engine::Engine&)) {
  return [act](ScenarioRun& run) -> std::optional<Failure> {
    act(run.engine());
    return std::nullopt;
  };
}

}  // namespace

// Registers each step with its phase, usage text and parser. A parser reads the arguments and
// returns the action; the action returns nullopt when it worked, or a Failure with what was
// expected and what was found. Actions capture parsed values by copy and so keep no reference to
// the StepArgs.
void addDriveSteps(StepKinds& kinds) {
  kinds.add({"launch", StepPhase::Launch, "launch | launch SCENE", [](StepArgs& a) -> StepAction {
               const std::string scene = a.atEnd() ? std::string() : a.text("the scene").value_or("");
               return [scene](ScenarioRun& run) -> std::optional<Failure> {
                 // Opened before the launch so that it holds what loading logs; both failures
                 // below quote its errors.
                 engine::LogCapture capture;
                 if (!run.app().launch(scene)) {
                   std::string order;
                   for (const std::string& s : run.engine().scenes().buildOrder())
                     order += (order.empty() ? "" : ", ") + s;
                   return Failure{
                       scene.empty() ? std::string("the scene at build index 0 to load")
                                     : fmt::format("the scene \"{}\" to load", scene),
                       fmt::format("{} (build order: {})", errorLines(capture), order.empty() ? "empty" : order)};
                 }
                 // Set before the logged problems are judged, so a scene that loaded with errors
                 // counts as launched although the step fails.
                 run.setLaunched();
                 // The scene was built inside launch(): every problem it logged is a broken scene.
                 if (std::string problems = errorLines(capture); !problems.empty())
                   return Failure{
                       fmt::format("the scene \"{}\" to load without problems", run.engine().scenes().activeScene()),
                       problems};
                 return std::nullopt;
               };
             }});

  kinds.add({"wait", StepPhase::Running, "wait SECONDS | wait N frames", [](StepArgs& a) -> StepAction {
               // A day of play at most, so the frame count always fits (bounded here, as a count of
               // frames reads as a number too).
               constexpr double kLongestWait = kLongestSeconds;
               // The parser's own limit is lifted because the unit is read only after the number.
               auto amount = a.seconds("the time to wait", std::numeric_limits<double>::max());
               const bool frames = a.accept("frames") || a.accept("frame");
               // The order matters: the size is tested before the cast to int, so the cast meets
               // no count above 86400000, which fits. `wait 2.5 frames` casts to 2, which differs
               // from 2.5, and fails.
               if (frames && amount && *amount > kLongestWait * 1000)
                 a.fail("a wait is at most 86400000 frames");
               else if (!frames && amount && *amount > kLongestWait)
                 a.fail("a wait is at most 86400 seconds (a day)");
               else if (frames && amount && *amount != static_cast<double>(static_cast<int>(*amount)))
                 a.fail("a number of frames is a whole number");
               const double n = amount.value_or(0);
               return [n, frames](ScenarioRun& run) -> std::optional<Failure> {
                 run.runFrames(frames ? static_cast<int>(n) : run.framesFor(n));
                 return std::nullopt;
               };
             }});

  kinds.add({"sleep", StepPhase::Running, "sleep SECONDS", [](StepArgs& a) -> StepAction {
               const double s = a.seconds("the time asleep").value_or(0);
               return [s](ScenarioRun& run) -> std::optional<Failure> {
                 // The device slept: real time jumps, no frame runs in between.
                 engine::VirtualClock* clock = run.engine().virtualClock();
                 // A real clock cannot be moved, so the step fails there instead of passing with
                 // no time gone by.
                 if (!clock) return Failure{"a virtual clock to move on", "this run takes real time"};
                 clock->advance(s);
                 return std::nullopt;
               };
             }});

  kinds.add({"press", StepPhase::Running, "press X Y | press normalized X Y | press object NAME",
             [](StepArgs& a) { return pointerStep(a, PointerAct::Press); }});
  kinds.add({"move", StepPhase::Running, "move X Y | move normalized X Y | move object NAME",
             [](StepArgs& a) { return pointerStep(a, PointerAct::Move); }});
  kinds.add({"release", StepPhase::Running, "release | release X Y | release normalized X Y | release object NAME",
             [](StepArgs& a) { return pointerStep(a, PointerAct::Release); }});
  kinds.add({"tap", StepPhase::Running, "tap X Y | tap normalized X Y | tap object NAME",
             [](StepArgs& a) { return pointerStep(a, PointerAct::Tap); }});

  kinds.add({"call", StepPhase::Running, "call Type.Operation [ARGUMENT]", [](StepArgs& a) -> StepAction {
               const std::string name = a.text("the operation").value_or("");
               // Tested only if a name was read, so a missing one is not also reported as
               // malformed.
               if (!a.failed() && name.find('.') == std::string::npos)
                 a.fail(fmt::format("\"{}\" is not Type.Operation", name));
               std::optional<Word> arg = a.next();
               const engine::OpArg op = arg ? opArgOf(*arg) : engine::OpArg{};
               return [name, op](ScenarioRun& run) -> std::optional<Failure> {
                 // Holds the errors logged during the call, to explain a refusal. Unlike `launch`,
                 // a call that returns true passes even if it logged errors.
                 engine::LogCapture capture;
                 if (run.engine().callOperation(name, op)) return std::nullopt;
                 return Failure{fmt::format("the operation {} to run", name), errorLines(capture)};
               };
             }});

  // Calls the button itself instead of going through the pointer, so its place on the screen plays
  // no part. The checks go from the object to its component, and the failure names the first thing
  // in the way.
  kinds.add({"click", StepPhase::Running, "click NAME", [](StepArgs& a) -> StepAction {
               const std::string name = a.text("the button's object").value_or("");
               return [name](ScenarioRun& run) -> std::optional<Failure> {
                 engine::Object* o = findObject(run.engine(), name);
                 const std::string expected = fmt::format("a button \"{}\" to click", name);
                 if (!o) return Failure{expected, describeMissing(run.engine(), name)};
                 auto* button = o->getComponent<engine::Button>();
                 if (!button) return Failure{expected, fmt::format("\"{}\" has no Button", name)};
                 // Tested before the component, so an inactive object is told apart from a
                 // disabled Button.
                 if (!o->activeInHierarchy()) return Failure{expected, fmt::format("\"{}\" is inactive", name)};
                 if (!button->isActiveAndEnabled())
                   return Failure{expected, fmt::format("the Button of \"{}\" is disabled", name)};
                 if (!button->interactable) return Failure{expected, fmt::format("\"{}\" is not interactable", name)};
                 // Recorded first, so the trace shows the click ahead of what it sets off.
                 run.record("click", {{"object", name}});
                 button->click();
                 return std::nullopt;
               };
             }});

  // This and the next four steps only call the engine and run no frame themselves, so what the
  // game does frame by frame in answer waits for a later step such as `wait`.
  kinds.add({"pause", StepPhase::Running, "pause",
             [](StepArgs& a) { return appEvent(a, [](engine::Engine& e) { e.setPaused(true); }); }});
  kinds.add({"resume", StepPhase::Running, "resume",
             [](StepArgs& a) { return appEvent(a, [](engine::Engine& e) { e.setPaused(false); }); }});
  kinds.add({"blur", StepPhase::Running, "blur",
             [](StepArgs& a) { return appEvent(a, [](engine::Engine& e) { e.setFocused(false); }); }});
  kinds.add({"focus", StepPhase::Running, "focus",
             [](StepArgs& a) { return appEvent(a, [](engine::Engine& e) { e.setFocused(true); }); }});
  kinds.add({"quit", StepPhase::Running, "quit",
             [](StepArgs& a) { return appEvent(a, [](engine::Engine& e) { e.quit(); }); }});

  kinds.add({"ad close", StepPhase::Running, "ad close", [](StepArgs&) -> StepAction {
               return [](ScenarioRun& run) -> std::optional<Failure> {
                 // False when nothing is up, which fails the step: a scenario that expects an
                 // advert does not pass without one.
                 if (run.app().services().context().presentation.pressClose()) return std::nullopt;
                 return Failure{"a sandbox advert or dialog to close", "none is showing"};
               };
             }});
  kinds.add({"ad click", StepPhase::Running, "ad click", [](StepArgs&) -> StepAction {
               return [](ScenarioRun& run) -> std::optional<Failure> {
                 if (run.app().services().context().presentation.clickOverlay()) return std::nullopt;
                 return Failure{"a sandbox advert or dialog to click", "none is showing"};
               };
             }});
  kinds.add({"banner click", StepPhase::Running, "banner click", [](StepArgs&) -> StepAction {
               return [](ScenarioRun& run) -> std::optional<Failure> {
                 services::Presentation& p = run.app().services().context().presentation;
                 // The click needs the id of the visible banner, so that is asked for first; a
                 // refused click gives the same failure as no banner.
                 if (auto id = p.visibleBanner(); id && p.clickBanner(*id)) return std::nullopt;
                 return Failure{"a sandbox banner to click", "no banner is showing"};
               };
             }});

  kinds.add({"screenshot", StepPhase::Running, "screenshot FILE.png", [](StepArgs& a) -> StepAction {
               const std::string file = a.text("the file").value_or("");
               if (!a.failed() && std::filesystem::path(file).extension() != ".png")
                 a.fail("a screenshot is a .png file");
               // Pictures go inside the output folder: a relative path that never climbs out of it.
               const std::filesystem::path relative(file);
               bool climbs = false;
               // A ".." anywhere is refused, even in `a/../b.png`, which would end up inside the
               // folder.
               for (const auto& part : relative) climbs = climbs || part == "..";
               // The root tests matter on Windows, where `C:x.png` and `/x.png` do not count as
               // absolute yet would replace the output folder when joined to it.
               if (!a.failed() &&
                   (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory() || climbs))
                 a.fail(
                     fmt::format("a screenshot is a path inside the output folder, without \"..\", not \"{}\"", file));
               return [file](ScenarioRun& run) -> std::optional<Failure> {
                 engine::RenderSystem* render = run.app().systems().render;
                 // A run that draws nothing notes the skip and goes on, so one scenario can serve
                 // both headless and offscreen runs.
                 if (!render || !render->active()) {
                   run.note(fmt::format("screenshot {} skipped: a {} run has no rendering (add \"mode offscreen\")",
                                        file, engine::toString(run.options().mode)));
                   return std::nullopt;
                 }
                 std::filesystem::path path = run.settings().outputDir.empty()
                                                  ? std::filesystem::path(file)
                                                  : std::filesystem::path(run.settings().outputDir) / file;
                 // `ec` only keeps this from throwing: if the folder could not be made, `writePng`
                 // fails next and its error is the one reported.
                 std::error_code ec;
                 if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
                 // The next frame as the game draws it: what is laid on late in a frame (an enemy's
                 // drawn pose) is taken off again before a step runs. One frame passes.
                 render->requestCapture();
                 // The picture is requested before this frame and taken after it, so these three
                 // calls must keep their order.
                 run.runFrames(1);
                 const engine::Bitmap picture = render->takeCapture();
                 std::string error;
                 if (picture.empty()) return Failure{fmt::format("a picture for {}", file), "the renderer gave none"};
                 if (!picture.writePng(path.string(), &error))
                   return Failure{fmt::format("{} to be written", path.string()), error};
                 // Recorded only once the file is written, under the name the scenario gave and
                 // not the full path.
                 run.record("screenshot", {{"file", file}, {"width", picture.width}, {"height", picture.height}});
                 return std::nullopt;
               };
             }});

  kinds.add({"bot", StepPhase::Running, "bot on | bot off", [](StepArgs& a) -> StepAction {
               const std::string state = a.text("on or off").value_or("");
               if (!a.failed() && state != "on" && state != "off")
                 a.fail(fmt::format("the bot is switched on or off, not \"{}\"", state));
               const bool on = state == "on";
               return [on](ScenarioRun& run) -> std::optional<Failure> {
                 // Without the bot in the build the step fails for `bot off` as well as for `bot
                 // on`.
                 if (!switchAutoplay(run.engine(), on))
                   return Failure{fmt::format("the autoplay bot ({})", kAutoplayComponent), "no bot in this build"};
                 run.record("bot", {{"on", on}});
                 return std::nullopt;
               };
             }});
}

}  // namespace app::scenario

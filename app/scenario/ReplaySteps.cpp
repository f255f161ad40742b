// Steps a recorded session is written in (app/core/SessionRecorder.h): platform events as the
// machine delivers them, heard in the next frame's input phase, and frames at the real times a
// window run had.
#include <fmt/format.h>

#include "app/scenario/ScenarioRun.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace app::scenario {

namespace {

using Type = engine::PlatformEvent::Type;

// Ties a scenario word to a platform event. `on` tells apart two words that share a type, and
// `pointer` says that X and Y follow the word.
struct EventName {
  const char* word;
  Type type;
  bool on;
  bool pointer;
};

// focus and blur are one type with `on` true and false, and so are pause and resume. A word added
// here also belongs in the usage and error texts of the step below.
constexpr EventName kEvents[] = {
    {"down", Type::PointerDown, false, true}, {"up", Type::PointerUp, false, true},
    {"move", Type::PointerMove, false, true}, {"focus", Type::Focus, true, false},
    {"blur", Type::Focus, false, false},      {"pause", Type::Pause, true, false},
    {"resume", Type::Pause, false, false},    {"quit", Type::Quit, false, false},
    {"back", Type::KeyDown, false, false},
};

}  // namespace

void addReplaySteps(StepKinds& kinds) {
  kinds.add(
      {"platform", StepPhase::Running, "platform down|up|move X Y [touch] | platform focus|blur|pause|resume|quit|back",
       [](StepArgs& a) -> StepAction {
         const std::string word = a.text("the platform event").value_or("");
         const EventName* name = nullptr;
         for (const EventName& e : kEvents)
           if (word == e.word) name = &e;
         if (!a.failed() && !name)
           a.fail(fmt::format("\"{}\" is not a platform event (down, up, move, focus, blur, pause, resume, quit, back)",
                              word));
         // Everything below reads through `name`, so an unknown or missing word has to leave here,
         // with an empty action.
         if (!name) return {};
         engine::PlatformEvent event;
         event.type = name->type;
         event.on = name->on;
         // Other events take no coordinates, so "platform focus 10 20" fails below on the
         // unexpected "10 20".
         if (name->pointer) {
           event.position.x = static_cast<float>(a.number("x").value_or(0));
           event.position.y = static_cast<float>(a.number("y").value_or(0));
           event.touch = a.accept("touch");
         }
         if (!a.failed() && !a.atEnd()) a.fail(fmt::format("unexpected \"{}\"", a.rest()));
         const std::string what = name->word;
         if (event.type == Type::KeyDown) event.key = engine::Key::Escape;
         return [event, what](ScenarioRun& run) -> std::optional<Failure> {
           // No frame runs in this step, so several platform steps in a row are all waiting when
           // the next frame reads its input.
           engine::Input::of(run.engine()).inject(event);
           if (event.type == Type::KeyDown) {
             // The back button (Escape on a keyboard) is pressed and let go within the frame.
             engine::PlatformEvent up = event;
             up.type = Type::KeyUp;
             engine::Input::of(run.engine()).inject(up);
           }
           nlohmann::json fields{{"event", what}};
           if (event.type == Type::PointerDown || event.type == Type::PointerUp || event.type == Type::PointerMove) {
             fields["x"] = event.position.x;
             fields["y"] = event.position.y;
             // Keeps the run's own pointer position in line with the injected event.
             run.pointer() = event.position;
           }
           run.record("platform", fields);
           return std::nullopt;
         };
       }});

  // A recorded session's frames count their real time from its start; a year bounds any recording.
  constexpr double kLongestRecording = 366 * kLongestSeconds;
  kinds.add({"frames at", StepPhase::Running, "frames at SECONDS ...", [](StepArgs& a) -> StepAction {
               std::vector<double> times;
               while (!a.failed() && !a.atEnd())
                 times.push_back(a.seconds("a frame's real time", kLongestRecording).value_or(0));
               if (!a.failed() && times.empty()) a.fail("no frame time given");
               return [times](ScenarioRun& run) -> std::optional<Failure> {
                 engine::Engine& e = run.engine();
                 engine::VirtualClock* clock = e.virtualClock();
                 // Frame times can be set on a virtual clock only; a run in real time fails here
                 // before any frame.
                 if (!clock) return Failure{"a virtual clock to set frame times on", "this run takes real time"};
                 for (double t : times) {
                   // A requested quit ends the step as a success and leaves the remaining times
                   // unused.
                   if (e.quitRequested()) break;
                   // Real time counts from the first frame: before it, the first frame's clock is now + one step.
                   const double origin = run.framesRun() > 0 ? clock->now() - e.time().realtimeSinceStartupPrecise()
                                                             : clock->now() + clock->frameStep();
                   // Before the first frame the limit is 0. A time equal to the last frame's is
                   // accepted, an earlier one is not.
                   const double before = run.framesRun() > 0 ? e.time().realtimeSinceStartupPrecise() : 0.0;
                   if (t < before)
                     return Failure{fmt::format("frame times that do not go back (at {} s)", t),
                                    fmt::format("the last frame was at {} s", before)};
                   // The frame adds one step of its own, so the clock is moved to one step short
                   // of the target. With the clock at 100.5, the last frame at 10.5 and a step of
                   // 0.02, the origin is 90; a frame at 10.75 needs 90 + 10.75 - 100.5 - 0.02 =
                   // 0.23, and the step brings the clock to 100.75. For the first frame the sum
                   // comes to t itself. It is negative when two times are closer than one step.
                   clock->advance(origin + t - clock->now() - clock->frameStep());
                   run.runFrames(1);
                 }
                 return std::nullopt;
               };
             }});
}

}  // namespace app::scenario

// Steps that decide how the app is built; they come before every other step of a scenario.
#include <fmt/format.h>

#include <array>
#include <filesystem>

#include "app/scenario/ScenarioRun.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"
#include "engine/core/Settings.h"

namespace app::scenario {

// Each step has two halves: the outer lambda parses and checks the words, and the action it
// returns stores the value in the run. After a bad or missing word the parser still builds an
// action around a fallback value, with the error noted in the arguments. Paths are looked up in
// the action, because resolving them needs the run.
void addOptionSteps(StepKinds& kinds) {
  kinds.add({"seed", StepPhase::Options, "seed N", [](StepArgs& a) -> StepAction {
               auto n = a.integer("the seed");
               // Has to come before the cast to unsigned, which would turn -1 into
               // 18446744073709551615.
               if (n && *n < 0) a.fail("the seed must be 0 or more");
               const auto seed = static_cast<std::uint64_t>(n.value_or(0));
               return [seed](ScenarioRun& run) -> std::optional<Failure> {
                 run.options().seed = seed;
                 return std::nullopt;
               };
             }});

  kinds.add({"fps", StepPhase::Options, "fps FRAMES_PER_SECOND", [](StepArgs& a) -> StepAction {
               auto n = a.number("the frame rate");
               // 0 is refused because a frame would have no finite length; 1000 itself is
               // accepted.
               if (n && (*n <= 0 || *n > 1000)) a.fail("the frame rate must be more than 0 and at most 1000");
               const double fps = n.value_or(60.0);
               return [fps](ScenarioRun& run) -> std::optional<Failure> {
                 run.options().frameRate = fps;
                 return std::nullopt;
               };
             }});

  kinds.add({"mode", StepPhase::Options, "mode headless | mode offscreen", [](StepArgs& a) -> StepAction {
               auto m = a.text("the mode");
               RunMode mode = RunMode::Headless;
               // A missing word equals neither name, so it falls through both branches: the mode
               // stays headless and no second message is added.
               if (m == "offscreen")
                 mode = RunMode::Offscreen;
               else if (m && *m != "headless")
                 a.fail(fmt::format("the mode is headless or offscreen, not \"{}\"", *m));
               return [mode](ScenarioRun& run) -> std::optional<Failure> {
                 run.options().mode = mode;
                 return std::nullopt;
               };
             }});

  kinds.add({"safe area", StepPhase::Options, "safe area LEFT TOP RIGHT BOTTOM", [](StepArgs& a) -> StepAction {
               // The order left, top, right, bottom is shared by the names below, the scenario
               // line and the option that receives the array.
               std::array<int, 4> insets{};
               const char* names[] = {"the left inset", "the top inset", "the right inset", "the bottom inset"};
               for (std::size_t i = 0; i < insets.size(); ++i) {
                 auto v = a.integer(names[i]);
                 // An inset of 0 is fine. The range also keeps the conversion to int below
                 // lossless, and a missing inset counts as 0.
                 if (v && (*v < 0 || *v > 4096)) a.fail("each inset must be 0 to 4096 pixels");
                 insets[i] = static_cast<int>(v.value_or(0));
               }
               return [insets](ScenarioRun& run) -> std::optional<Failure> {
                 run.options().safeArea = insets;
                 return std::nullopt;
               };
             }});
  kinds.add({"screen", StepPhase::Options, "screen WIDTH HEIGHT", [](StepArgs& a) -> StepAction {
               auto w = a.integer("the width");
               auto h = a.integer("the height");
               // Unlike an inset, a size of 0 is refused. Each value is tested only if it was
               // read, so a missing word does not also bring up the size message.
               if ((w && (*w <= 0 || *w > 8192)) || (h && (*h <= 0 || *h > 8192)))
                 a.fail("the size must be 1 to 8192 pixels");
               const int width = static_cast<int>(w.value_or(0)), height = static_cast<int>(h.value_or(0));
               return [width, height](ScenarioRun& run) -> std::optional<Failure> {
                 run.options().width = width;
                 run.options().height = height;
                 return std::nullopt;
               };
             }});

  kinds.add({"store from", StepPhase::Options, "store from FOLDER", [](StepArgs& a) -> StepAction {
               const std::string folder = a.text("the store folder").value_or("");
               return [folder](ScenarioRun& run) -> std::optional<Failure> {
                 // Holds either the path or a ready Failure, which is handed on unchanged.
                 auto resolved = run.resolve(folder);
                 if (auto* failure = std::get_if<Failure>(&resolved)) return *failure;
                 const std::filesystem::path path = std::get<std::filesystem::path>(resolved);
                 // Checked here so that a wrong folder fails at this step, with the path in the
                 // message. The folder alone is not enough; it must hold store.db.
                 if (!std::filesystem::exists(path / "store.db"))
                   return Failure{fmt::format("a store folder with a store.db at {}", path.string()), "no such file"};
                 run.setStoreSource(path);
                 return std::nullopt;
               };
             }});

  kinds.add({"content", StepPhase::Options, "content FOLDER", [](StepArgs& a) -> StepAction {
               const std::string folder = a.text("the content folder").value_or("");
               return [folder](ScenarioRun& run) -> std::optional<Failure> {
                 auto resolved = run.resolve(folder);
                 if (auto* failure = std::get_if<Failure>(&resolved)) return *failure;
                 const std::filesystem::path path = std::get<std::filesystem::path>(resolved);
                 // A plain file of that name fails as well, not just a missing path.
                 if (!std::filesystem::is_directory(path))
                   return Failure{fmt::format("a content folder at {}", path.string()), "no such folder"};
                 // A content folder already named in the run's settings wins. The scenario's
                 // folder is then still checked, so the step can fail on it, but it is not used.
                 if (run.settings().contentDir.empty()) run.options().contentDir = path.string();
                 return std::nullopt;
               };
             }});

  kinds.add({"settings", StepPhase::Options, "settings FILE", [](StepArgs& a) -> StepAction {
               const std::string file = a.text("the settings file").value_or("");
               return [file](ScenarioRun& run) -> std::optional<Failure> {
                 auto resolved = run.resolve(file);
                 if (auto* failure = std::get_if<Failure>(&resolved)) return *failure;
                 const std::filesystem::path path = std::get<std::filesystem::path>(resolved);
                 // A folder at this path is refused too.
                 if (!std::filesystem::is_regular_file(path))
                   return Failure{fmt::format("a settings file at {}", path.string()), "no such file"};
                 run.options().settingsFile = path.string();
                 return std::nullopt;
               };
             }});

  kinds.add({"wallclock", StepPhase::Options, "wallclock SECONDS_SINCE_1970", [](StepArgs& a) -> StepAction {
               auto n = a.integer("the start of the device clock");
               // Seconds of Unix time. Both ends are allowed: 0, the first moment of 1970 in UTC,
               // and the latest start itself.
               if (n && *n < 0) a.fail("the device clock cannot start before 1970");
               if (n && *n > kLatestWallClockStart)
                 a.fail("the device clock starts in 2100 (4102444800) at the latest");
               // Kept in 64 bits, since starts after January 2038 are above 2147483647 and would
               // not fit in a 32-bit int.
               const std::int64_t start = n.value_or(0);
               return [start](ScenarioRun& run) -> std::optional<Failure> {
                 run.options().wallClockStart = start;
                 return std::nullopt;
               };
             }});
}

}  // namespace app::scenario

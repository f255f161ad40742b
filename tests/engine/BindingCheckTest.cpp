// Calls bound by name resolve when their file loads: a misspelt name is refused with the file and the
// field path instead of doing nothing when the button is pressed.
#include <gmock/gmock.h>

#include "Recorder.h"
#include "engine/core/Bindings.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"

using enginetest::Recorder;
using nlohmann::json;

namespace {

// Fixture whose load() puts one call under a button and hands the scene to the loader, so the
// result and error text depend on that call alone.
struct BindingCheck : testing::Test {
  BindingCheck() { engine::log::setConsoleEnabled(false); }
  // A scene with a button whose one click call is `call`, and a target object with a Recorder.
  bool load(const json& call, std::string* error) {
    // In nested braces, a list made up only of pairs that start with a string becomes an object
    // and any other list an array. So {call} is an array of one, which is why errors speak of
    // onClick[0].
    const json scene = {
        {"objects",
         {{{"name", "Target"}, {"id", "target"}, {"components", {{{"type", "Recorder"}}}}},
          {{"name", "Canvas"},
           {"children",
            {{{"name", "Play"}, {"components", {{{"type", "Button"}, {"fields", {{"onClick", {call}}}}}}}}}}}}}};
    return loader.buildScene(scene, "scenes/Menu.json", error);
  }
  engine::Engine eng;
  // Declared after eng because members are built in order and the loader takes the engine.
  engine::ContentLoader loader{eng};
};

}  // namespace

TEST_F(BindingCheck, EveryClickCallResolvesWhenTheSceneLoadsOrTheSceneIsRefusedWithItsPath) {
  const json target = {{"ref", "target"}};
  std::string error;
  EXPECT_TRUE(load({{"target", target}, {"component", "Recorder"}, {"operation", "Ping"}}, &error)) << error;
  // With no component named, the operation is looked for among the target's components.
  EXPECT_TRUE(load({{"target", target}, {"operation", "SetCount"}, {"argument", "3"}}, &error)) << error;
  EXPECT_TRUE(load({{"operation", "Click"}}, &error)) << "the button's own object: " << error;
  EXPECT_TRUE(load(json::object(), &error)) << "an empty call binds nothing: " << error;

  struct Case {
    json call;
    const char* why;
  };
  // Each case breaks one part of the call. Button is a real component type, but Target holds only
  // a Recorder, so that message differs from the one for the misspelt type. The last case names no
  // target and so searches Play itself.
  const Case refused[] = {
      {{{"target", target}, {"component", "Recorder"}, {"operation", "Pong"}}, "Recorder has no operation \"Pong\""},
      {{{"target", target}, {"component", "Recoder"}, {"operation", "Ping"}}, "no component type is named \"Recoder\""},
      {{{"target", target}, {"component", "Button"}, {"operation", "Click"}}, "Target has no component Button"},
      {{{"target", target}, {"operation", "Pong"}}, "Target has no component with an operation \"Pong\""},
      {{{"component", "Recorder"}, {"operation", "Ping"}}, "Play has no component Recorder"},
  };
  for (const Case& c : refused) {
    // Cleared so that a refusal that writes no message cannot pass on the text of the case before.
    error.clear();
    EXPECT_FALSE(load(c.call, &error)) << c.why;
    EXPECT_EQ(error,
              std::string("scenes/Menu.json: object 'Canvas/Play': component 'Button': field 'onClick[0]': ") + c.why);
  }
}

TEST(OperationName, ANameTheTypeDoesNotRegisterStopsTheProgramNamingBoth) {
  EXPECT_EQ(engine::unresolvedOperation(engine::componentType<Recorder>(), "Ping"), std::nullopt);
  // Names match by case: "ping" is not "Ping".
  EXPECT_EQ(engine::unresolvedOperation(engine::componentType<Recorder>(), "ping"),
            "Recorder has no operation \"ping\"");
  const engine::OperationName<Recorder> ping{"Ping"};
  EXPECT_EQ(ping.str(), "Ping");
  // The death check runs the constructor in a child process, so the stop does not end the test
  // run, and matches the message against its error output.
  EXPECT_DEATH(engine::OperationName<Recorder>{"Pong"},
               "an operation called by name does not resolve: Recorder has no operation \"Pong\"");
}

// Fields set and read back by Object/Type.field path: every kind of field the content format knows,
// into lists and records, and the faults a path or a value can have.
#include <fmt/format.h>

#include "ScenarioFixture.h"

// Sets each value and reads it back in the next step, all in one run, so later steps see what
// earlier ones changed. The onClick[0] steps must stay before the one that sets the whole list to
// [], because after it there is no element 0. The colour is written as hex and read as fractions:
// the alpha 80 is 128, and 128 / 255 is 0.501961. The rotation is set as localRotation and read as
// rotation.
TEST_F(ScenarioTest, FieldPathsSetAndReadEveryKindOfField) {
  const auto result = play("fields.scenario", R"(launch Probe
# numbers, booleans, texts and vectors
set Speaker/AudioSource.volume 0.25
expect field Speaker/AudioSource.volume 0.25
set Speaker/AudioSource.loop true
expect field Speaker/AudioSource.loop true
set Canvas/PlayButton/RectTransform.anchoredPosition [10, -20]
expect field Canvas/PlayButton/RectTransform.anchoredPosition [10, -20]
# colours as content files write them, enumerations by name, assets by name
set Canvas/PlayButton/Image.color "#ff000080"
expect field Canvas/PlayButton/Image.color [1, 0, 0, 0.501961]
set Canvas/PlayButton/Image.shape Star
expect field Canvas/PlayButton/Image.shape "Star"
set Canvas/PlayButton/Image.sprite "Circle"
expect field Canvas/PlayButton/Image.sprite "Circle"
# into a list of records, a reference by the object's path, a whole list
set Canvas/PlayButton/Button.onClick[0].operation "Stop"
expect field Canvas/PlayButton/Button.onClick[0].operation "Stop"
set Canvas/PlayButton/Button.onClick[0].target Target
expect field Canvas/PlayButton/Button.onClick[0].target {"object": "Target"}
set Canvas/PlayButton/Button.onClick[0].target null
expect field Canvas/PlayButton/Button.onClick[0].target null
set Canvas/PlayButton/Button.onClick []
expect field Canvas/PlayButton/Button.onClick []
# the pose, in Euler degrees, and a material property
set Target/Transform.localRotation [0, 90, 0]
expect field Target/Transform.rotation [0, 90, 0]
set Target/Material._Color [0.5, 0.25, 1, 1]
expect field Target/Material._Color [0.5, 0.25, 1, 1]
set Target/Material._DissolveAmount 0.75
expect field Target/Material._DissolveAmount 0.75
)");
  // A single check is enough, as one failed step fails the run and the report names its line.
  EXPECT_TRUE(result.passed) << result.report;
}

TEST_F(ScenarioTest, FieldPathFaultsNameWhatIsWrong) {
  struct Case {
    const char* line;
    const char* seen;
  };
  // The faults go from the outside in: the object, its component, the field, the value, the list
  // index and then the special paths. The list case asks for index 3 where the button has one
  // entry, so only 0 would do. The last case has no object before a slash, a form that is kept for
  // AdConstants.
  const Case cases[] = {
      {"set Nobody/AudioSource.volume 1", "no object \"Nobody\""},
      {"set Speaker/Camera.fieldOfView 1", "\"Speaker\" has no Camera (its components: AudioSource"},
      {"set Speaker/AudioSource.volum 1", "AudioSource has no field \"volum\" (its fields: clip, volume"},
      {"set Speaker/AudioSource.volume \"loud\"", "expected a number"},
      {"set Canvas/PlayButton/Button.onClick[3].operation \"Stop\"", "the list has 1 element(s)"},
      {"set Canvas/PlayButton/Button.onClick[0] {}", "is a record: set its fields one by one"},
      {"set Canvas/PlayButton/Button.onClick[0].target Nobody", "no object \"Nobody\""},
      {"set Canvas/PlayButton/Image.shape Hexagon", "\"Hexagon\" is not one of its names"},
      {"set Hidden/Material._Color [1, 1, 1, 1]", "has no renderer"},
      {"expect field Target/Material._Nothing 1", "has no property \"_Nothing\""},
      {"set Missing.flag true", "only AdConstants switches stand alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case launches the probe scene again, so no case depends on what another one set.
    const auto result = play("fault.scenario", fmt::format("launch Probe\n{}\n", c.line));
    EXPECT_FALSE(result.passed);
    EXPECT_NE(result.report.find(c.seen), std::string::npos) << result.report;
  }
}

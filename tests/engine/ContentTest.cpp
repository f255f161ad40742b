/*
 * Checks how JSON becomes templates, scenes, assets and plain records, and how broken input is
 * reported. Documents come either as parsed JSON or as files in a temporary folder; the tests then
 * look the results up in the engine's templates, assets or world. For refused templates they also
 * check that nothing was stored under the name. Where loads must not influence each other, as with
 * the prefetch, every load gets a new engine. The record test needs no engine: one fields method
 * per struct drives both writing and reading.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Recorder.h"
#include "engine/core/Content.h"
#include "engine/core/FieldJson.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/AnimatorController.h"
#include "engine/shell/AssetLoaders.h"

using engine::Object;
using nlohmann::json;

namespace {

// The fields method serves both directions: its order is the order of the written keys, and its
// names are the ones looked up on reading. Without a constructor the struct stays an aggregate, so
// {"a", 1, 0.5f} can fill it.
struct Entry {
  std::string key;
  int value = 0;
  float weight = 1.0f;
  void fields(engine::Fields& f) {
    f("key", key);
    f("value", value);
    f("weight", weight);
  }
};

enum class Kind { INT, FLOAT, STRING };
// Kept in the order of the enumerators, since the value picks the name: STRING is 2 and takes the
// third entry. A new enumerator needs its name at the same position.
constexpr const char* kKindNames[] = {"INT", "FLOAT", "STRING"};
// The unnamed parameter only selects this overload for Kind. The function has to stay in the same
// namespace as the enum so that the engine's templates can find it through the argument's type.
std::span<const char* const> enumNames(Kind) { return kKindNames; }

// Covers a list of nested records, an enum and a vector in one round trip.
struct Table {
  std::vector<Entry> entries;
  Kind kind = Kind::INT;
  engine::Vec3 at{0};
  void fields(engine::Fields& f) {
    f("entries", entries);
    f("kind", kind);
    f("at", at);
  }
};

struct ContentFixture : testing::Test {
  ContentFixture() { engine::log::setConsoleEnabled(false); }
  engine::Engine eng;
  // Takes the engine, so it must be declared after it.
  engine::ContentLoader loader{eng};
};

}  // namespace

TEST_F(ContentFixture, TemplatesResolveReferencesAcrossFilesInAnyOrder) {
  // Refers to template b, which comes later in the same load call, so the reference cannot be
  // settled while this document is read on its own.
  const json a = json::parse(R"({"object": {"name": "A", "components": [
      {"type": "Recorder", "fields": {"label": "a", "buddy": {"template": "b"}}}]}})");
  // The reference "root/Kid" starts at an id and goes on by child name; the child's own id "k" is
  // not used. The child is inactive and must still be found.
  const json b = json::parse(R"({"object": {"id": "root", "name": "B", "layer": 3, "rotation": [0, 90, 0],
      "children": [{"id": "k", "name": "Kid", "active": false}],
      "components": [{"type": "Recorder", "fields": {"label": "b", "buddy": {"ref": "root/Kid"}, "count": 4}}]}})");
  auto report = loader.loadTemplates({{"a", a}, {"b", b}});
  ASSERT_TRUE(report.ok()) << report.errors.front();
  Object* ta = eng.templates().find("a");
  Object* tb = eng.templates().find("b");
  ASSERT_TRUE(ta && tb);
  EXPECT_EQ(ta->getComponent<enginetest::Recorder>()->buddy.get(), tb);
  EXPECT_EQ(tb->getComponent<enginetest::Recorder>()->buddy.get(), tb->child(0));
  EXPECT_EQ(tb->layer(), 3);
  EXPECT_FALSE(tb->child(0)->activeSelf());
  // Angles are in degrees: 90 about y turns +z (0, 0, 1) into +x (1, 0, 0), so the x part comes
  // out as 1.
  EXPECT_NEAR((tb->transform().rotation() * engine::Vec3(0, 0, 1)).x, 1.0f, 1e-5f);

  Object& copy = eng.templates().instantiate(*tb);
  // A reference inside the template must point into the copy. If it still led to the template's
  // child, copies would share and change the template's objects.
  EXPECT_EQ(copy.getComponent<enginetest::Recorder>()->buddy.get(), copy.child(0));
  EXPECT_EQ(copy.getComponent<enginetest::Recorder>()->count, 4);
}

TEST_F(ContentFixture, MalformedFilesNameTheFileTheObjectAndTheField) {
  struct Case {
    const char* doc;
    const char* expected;
  };
  // An object whose name is unusable is described through its parent, as in "an object under 'L'".
  // Of the two range cases, 1e39 is beyond what a float can hold, while 1e30 fits a float and is
  // refused only by the limit of 100000.
  const Case cases[] = {
      {R"({"object": {"name": "L", "children": [{"name": "E", "components": [{"type": "Recorder", "fields": {"count": "many"}}]}]}})",
       "bad: object 'L/E': component 'Recorder': field 'count': expected a whole number, got \"many\""},
      {R"({"object": {"name": "L", "components": [{"type": "Recorder", "fields": {"cuont": 1}}]}})",
       "bad: object 'L': component 'Recorder': field 'cuont': no such field"},
      {R"({"object": {"name": "L", "components": [{"type": "Nobody"}]}})",
       "bad: object 'L': unknown component type 'Nobody'"},
      {R"({"object": {"name": "L", "components": [{"type": "Recorder", "fields": {"buddy": {"ref": "ghost"}}}]}})",
       "bad: object 'L': component 'Recorder': field 'buddy': no object with id 'ghost' in this file"},
      {R"({"object": {"name": "L", "layer": 40}})", "bad: object 'L': 'layer' must be a whole number 0..31"},
      {R"({"object": {"name": "L", "children": [{"name": 5}]}})", "bad: an object under 'L': 'name' must be a text"},
      {R"({"object": {"name": "L", "survivesSceneLoads": "yes"}})",
       "bad: object 'L': 'survivesSceneLoads' must be true or false"},
      {R"({"object": {"name": "L", "position": [0, 1e39, 0]}})",
       "bad: object 'L': 'position' must hold numbers from -100000 to 100000"},
      {R"({"object": {"name": "L", "scale": [1e30, 1, 1]}})",
       "bad: object 'L': 'scale' must hold numbers from -100000 to 100000"},
      {R"({"object": {"name": "L", "components": [{"type": "Recorder", "fields": {"buddy": {"template": "bad", "path": 5}}}]}})",
       "bad: object 'L': component 'Recorder': field 'buddy': the path into template 'bad' must be a text"},
  };
  for (const Case& c : cases) {
    auto report = loader.loadTemplates({{"bad", json::parse(c.doc)}});
    // Exactly one error: a single mistake must not set off further messages.
    ASSERT_EQ(report.errors.size(), 1u) << c.doc;
    EXPECT_EQ(report.errors[0], c.expected);
    EXPECT_EQ(eng.templates().find("bad"), nullptr) << "a broken file is left out";
  }
}

TEST_F(ContentFixture, ChildrenNestingPastTheLimitAreRefused) {
  json doc = {{"name", "leaf"}};
  // Wraps the leaf 30 times, which makes 31 levels against a limit of 24. The right side is
  // complete before it is assigned, so moving doc into its own replacement works.
  for (int i = 0; i < 30; ++i) doc = {{"name", "n"}, {"children", json::array({std::move(doc)})}};
  auto report = loader.loadTemplates({{"deep", {{"object", std::move(doc)}}}});
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].find("children nest deeper than 24 levels"), std::string::npos) << report.errors[0];
  EXPECT_EQ(eng.templates().find("deep"), nullptr);
}

// A broken file of any kind is reported and left out; the rest of the folder loads.
TEST_F(ContentFixture, WrongTypesAndDeepNestingInFilesAreReportedAndLeftOut) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder; the removal that
  // follows clears what an earlier run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("longarm-content-" + std::to_string(getpid()));
  fs::remove_all(dir);
  for (const char* sub : {"templates", "animations", "animators", "scenes"}) fs::create_directories(dir / sub);
  // The brackets balance, so the text is valid JSON and depth is the only reason to refuse it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Each stream is a temporary that closes at the end of its statement, so the files are fully
  // written before the load.
  std::ofstream(dir / "templates" / "good.json") << R"({"object": {"name": "Good"}})";
  std::ofstream(dir / "templates" / "typo.json") << R"({"object": {"name": 5}})";
  std::ofstream(dir / "templates" / "deep.json") << R"({"object": {"name": "D", "children": )" << deep << "}}";
  std::ofstream(dir / "animations" / "wave.json")
      << R"({"tracks": [{"path": 5, "property": "localPosition", "keys": []}]})";
  std::ofstream(dir / "animators" / "walk.json") << R"({"states": [{"name": "a", "speed": "fast"}]})";
  std::ofstream(dir / "animators" / "deep.json") << deep;
  // Must exist before the load, because it is where the animation and animator messages are looked
  // for.
  engine::LogCapture cap;
  engine::installAssetLoaders(eng, dir.string());
  const engine::ContentReport report = loader.loadFolder(dir.string());
  EXPECT_EQ(report.templatesLoaded, 1);
  EXPECT_NE(eng.templates().find("good"), nullptr);
  // Five of the six files are broken, but the report counts two errors, matching the two bad
  // templates.
  EXPECT_EQ(report.errors.size(), 2u);
  EXPECT_TRUE(cap.containsSubstring("nests deeper than 64 levels"));
  EXPECT_EQ(eng.assets().find<engine::AnimationClip>("wave"), nullptr);
  EXPECT_EQ(eng.assets().find<engine::AnimatorController>("walk"), nullptr);
  EXPECT_EQ(eng.assets().find<engine::AnimatorController>("deep"), nullptr);
  EXPECT_TRUE(cap.containsSubstring("animations/wave: a value of the wrong type"));
  EXPECT_TRUE(cap.containsSubstring("animators/walk: a value of the wrong type"));
  fs::remove_all(dir);
}

// Template files parsed ahead on a thread load as the folder does without it: the same templates and
// errors; a prefetch of another folder is not used, and one is used once (a later load reads again).
TEST(ContentPrefetch, LoadsWhatTheFolderHoldsOnce) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("longarm-prefetch-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "templates" / "a");
  std::ofstream(dir / "templates" / "a" / "one.json") << R"({"object": {"name": "One"}})";
  std::ofstream(dir / "templates" / "two.json") << R"({"object": {"name": "Two"}})";
  // Cut off after the key, so the parser itself fails and the error must come out the same with
  // and without a prefetch.
  std::ofstream(dir / "templates" / "bad.json") << R"({"object": )";
  engine::LogCapture cap;
  // Uses a new engine per call, so templates from one load cannot show up in the next. Returning
  // errors and names as a pair lets two loads be compared whole.
  auto load = [&](engine::ContentPrefetch* prefetch) {
    engine::Engine e;
    const engine::ContentReport report = engine::ContentLoader(e).loadFolder(dir.string(), prefetch);
    return std::make_pair(report.errors, e.templates().names());
  };
  const auto plain = load(nullptr);
  // A template's name is its path below the templates folder without the extension, so a/one.json
  // becomes "a/one".
  ASSERT_EQ(plain.second, (std::vector<std::string>{"a/one", "two"}));
  ASSERT_EQ(plain.first.size(), 1u);
  EXPECT_NE(plain.first[0].find("bad.json: not valid JSON"), std::string::npos) << plain.first[0];

  engine::ContentPrefetch ahead(dir.string());
  EXPECT_EQ(load(&ahead), plain);
  // Written after the prefetch was used up: "three" can only appear if the second load reads the
  // disk.
  std::ofstream(dir / "templates" / "three.json") << R"({"object": {"name": "Three"}})";
  EXPECT_EQ(load(&ahead).second, (std::vector<std::string>{"a/one", "three", "two"})) << "read again, not stale";

  // Prefetches the subfolder while load() asks for its parent, so the folders differ and the
  // result must come from the disk.
  engine::ContentPrefetch elsewhere((dir / "templates").string());
  EXPECT_EQ(load(&elsewhere).second, (std::vector<std::string>{"a/one", "three", "two"}));
  fs::remove_all(dir);
}

// Templates built later (the browser page's start) are there for whatever looks one up first, a
// scene's reference included, and are built once.
TEST_F(ContentFixture, TemplatesBuiltLaterAreThereAtTheFirstLookupAndBuiltOnce) {
  int builds = 0;
  // The callback returns nothing, as ASSERT_TRUE needs. It runs while the same loader is busy in
  // buildScene, so loadTemplates must work when called from inside a scene build.
  eng.templates().deferLoad([&] {
    ++builds;
    ASSERT_TRUE(loader.loadTemplates({{"kid", json::parse(R"({"object": {"name": "Kid"}})")}}).ok());
  });
  EXPECT_EQ(builds, 0) << "not before anyone asks";
  ASSERT_TRUE(loader.buildScene(json::parse(R"({"objects": [{"name": "X", "components": [
      {"type": "Recorder", "fields": {"buddy": {"template": "kid"}}}]}]})"),
                                "One"));
  EXPECT_EQ(builds, 1);
  Object* x = eng.world().find("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->getComponent<enginetest::Recorder>()->buddy.get(), eng.templates().find("kid"));
  // Already built through the scene's reference, so this call must leave the count at 1.
  eng.templates().loadDeferred();
  EXPECT_EQ(eng.templates().names(), std::vector<std::string>{"kid"});
  EXPECT_EQ(builds, 1) << "built once";

  // The other way in: nothing looks a template up, so the first loadDeferred runs the callback.
  // The second call and the failed lookup after it must not run it again.
  engine::Engine later;
  int laterBuilds = 0;
  later.templates().deferLoad([&] { ++laterBuilds; });
  later.templates().loadDeferred();
  later.templates().loadDeferred();
  EXPECT_EQ(later.templates().find("kid"), nullptr);
  EXPECT_EQ(laterBuilds, 1) << "asked for after the first frame, when nothing looked one up";
}

TEST_F(ContentFixture, SceneFilesBuildAndWakeTheirObjects) {
  enginetest::Events ev;
  // Points the shared recorder at a local list, so it has to be set back to null before the test
  // returns.
  enginetest::Recorder::events = &ev;
  eng.scenes().registerScene("One", [](engine::Engine& e) {
    engine::ContentLoader(e).buildScene(
        json::parse(R"({"objects": [{"name": "X", "components": [{"type": "Recorder"}]}]})"), "One");
  });
  Object& keep = eng.world().createObject("keep");
  keep.setSurvivesSceneLoads(true);
  Object& drop = eng.world().createObject("drop");
  // Shows whether the object still lives without keeping it alive: it must be empty after the
  // scene change.
  engine::Ref<Object> rd(&drop);
  ASSERT_TRUE(eng.scenes().load("One"));
  // An unknown scene is refused and must not displace the load of "One" requested just before.
  EXPECT_FALSE(eng.scenes().load("Nope"));
  eng.frame();
  EXPECT_EQ(eng.scenes().activeScene(), "One");
  EXPECT_FALSE(rd);
  EXPECT_NE(eng.world().find("keep"), nullptr);
  EXPECT_NE(eng.world().find("X"), nullptr);
  // Comparing the whole list fixes the order, Awake before OnEnable, and that each ran once.
  EXPECT_EQ(ev.list, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  enginetest::Recorder::events = nullptr;
}

TEST(Records, JsonRoundTripInDeclaredOrderWithEnumNames) {
  Table t;
  // Weights such as 0.5 and 2.0 are exact in binary, so the written text has no rounding digits.
  t.entries = {{"a", 1, 0.5f}, {"b", 2, 2.0f}};
  t.kind = Kind::STRING;
  t.at = {1, 2, 3};
  const auto j = engine::toJson(t);
  // Compared as text because the key order matters here; comparing parsed objects would not notice
  // a change of order.
  EXPECT_EQ(
      j.dump(),
      R"({"entries":[{"key":"a","value":1,"weight":0.5},{"key":"b","value":2,"weight":2.0}],"kind":"STRING","at":[1.0,2.0,3.0]})");
  Table back;
  // Parsing into the plain json type sorts the keys, so reading back has to go by name and not by
  // position.
  ASSERT_TRUE(engine::fromJson(back, json::parse(j.dump())));
  EXPECT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[1].key, "b");
  EXPECT_EQ(back.kind, Kind::STRING);
  std::string error;
  // An unknown enum name is an error that names the field, not a silent fall back to a default.
  EXPECT_FALSE(engine::fromJson(back, json::parse(R"({"kind": "DOUBLE"})"), &error));
  EXPECT_EQ(error, "field 'kind': \"DOUBLE\" is not one of its names");
}

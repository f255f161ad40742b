// Level pieces place copies of templates; a piece that would place itself again, directly or through
// other pieces, is refused with an error instead of copying for ever.
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/objects/LevelPiece.h"

namespace {

nlohmann::json pieceTemplate(const std::string& name, const std::string& places) {
  return {{"object",
           {{"name", name},
            {"children",
             {{{"name", "slot"},
               {"components", {{{"type", "LevelPiece"}, {"fields", {{"piece", {{"template", places}}}}}}}}}}}}}};
}

}  // namespace

TEST(LevelPiece, PiecesThatPlaceThemselvesAgainAreRefused) {
  struct Case {
    const char* start;
    bool refused;
  };
  engine::EngineOptions options;
  options.virtualClock = true;
  engine::Engine eng(options);
  const engine::ContentReport report = engine::ContentLoader(eng).loadTemplates({
      {"self", pieceTemplate("Self", "self")},
      {"ping", pieceTemplate("Ping", "pong")},
      {"pong", pieceTemplate("Pong", "ping")},
      {"outer", pieceTemplate("Outer", "ping")},
      {"plain", {{"object", {{"name", "Plain"}}}}},
      {"holder", pieceTemplate("Holder", "plain")},
  });
  ASSERT_TRUE(report.ok()) << report.errors.front();
  for (const Case& c : {Case{"self", true}, Case{"ping", true}, Case{"outer", true}, Case{"holder", false}}) {
    SCOPED_TRACE(c.start);
    engine::LogCapture cap;
    engine::Object& copy = eng.templates().instantiate(*eng.templates().find(c.start));
    eng.frame();
    std::size_t objects = 0;
    copy.walk([&](engine::Object&) { ++objects; }, true);
    EXPECT_EQ(cap.containsSubstring("contains a level piece that places it again; nothing placed"), c.refused);
    // Refused: the copy and its slot, plus at most the one piece placed before the loop closes.
    EXPECT_LE(objects, c.refused ? 4u : 3u);
    if (!c.refused) {
      EXPECT_EQ(objects, 3u) << "the plain template is placed in the slot";
    }
  }
}

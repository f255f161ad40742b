#pragma once
// The theme catalogue of the main scene. Each level built gets a copy of a theme under it: the one
// its LevelManager names (`theme`), else the catalogue's entry for its catalogue position, a group
// of `levelsPerTheme` neighbouring levels sharing one and the catalogue repeating from the start,
// so a level added without a theme still gets a look of its own. Each time the catalogue comes round
// again a theme shows its next backdrop variant (BackdropVariant.h), so no two levels of a theme
// look the same until every variant has been shown.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

class LevelThemes : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> themes;  // templates with a LevelTheme
  int levelsPerTheme = 1;

  void fields(engine::Fields& f) override {
    f("themes", themes);
    f("levelsPerTheme", levelsPerTheme);
  }

  // The theme template for the level at catalogue position `index` whose own choice is `named`
  // (may be none); null when there is neither.
  const engine::Object* pick(const engine::Object* named, int index) const;

  // How many times the catalogue has come round before catalogue position `index` (0 for the first
  // levelsPerTheme × themes positions): which backdrop variant of its theme the level shows.
  int round(int index) const;

  // Dresses a freshly built level copy: a copy of its theme becomes the level's child (nothing in a
  // scene without a catalogue for a level that names no theme), and the device's graphics quality
  // is applied (the grading has run by then).
  static void dress(engine::Engine& engine, engine::Object& level, int index);
};

}  // namespace game

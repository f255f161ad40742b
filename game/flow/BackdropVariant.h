#pragma once
// One of a theme's alternative backdrops (content/templates/themes/): an object under the theme,
// switched off in the template, holding props of its own and, where its look differs, a LevelTheme
// of its own (a complete look: its light, sky and ground replace the theme's when it wakes; no
// music, so the theme's track goes on). A variant without one keeps the theme's look. The theme's
// "Backdrop" props (the far hills, say) stay whichever variant shows.
//
// A theme with variants shows exactly one: the catalogue's first round of levels the first, the
// next round the second, and so on, repeating after the last. So the levels that share a theme share
// its music and its ground but not their scenery.
#include "engine/core/Component.h"

namespace engine {
class Object;
}

namespace game {

class BackdropVariant : public engine::Component {
 public:
  // Switches on the variant of `theme` (a freshly made copy) that the `round`-th showing of the
  // theme gets (round 0 and below: the first) and off the others; nothing without variants.
  static void show(engine::Object& theme, int round);
};

}  // namespace game

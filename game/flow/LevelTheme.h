#pragma once
// A level's look, authored as a template (content/templates/themes/): the horizon and the light,
// a pattern on the ground, and backdrop props as its children (LevelPiece copies of
// content/templates/backdrop/). A copy of the theme is made under each level copy, so the props go
// with the level; waking up, it sets the scene's sky horizon, light and ground pattern.
//
// The ground and sky colours stay the weapon's (GameManager tweens "_Color" and "_SkyColor"): the
// pattern colours multiply the ground colour, so a theme tints whatever the weapon chose.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class LevelTheme : public engine::Component {
 public:
  engine::Color horizonColor{0.86f, 0.92f, 1.0f, 1.0f};
  engine::Vec3 lightDirection{0.5f, -0.75f, 0.45f};  // the way the light travels
  engine::Color lightColor{0.78f, 0.75f, 0.7f, 1.0f};
  engine::Color ambientSkyColor{0.42f, 0.44f, 0.5f, 1.0f};
  engine::Color ambientGroundColor{0.24f, 0.22f, 0.2f, 1.0f};
  std::string groundPattern = "checks";  // none, checks, stripes, tiles, speckles
  float patternScale = 2.0f;             // metres per cell
  engine::Color patternColorA{1.0f};
  engine::Color patternColorB{0.92f, 0.92f, 0.92f, 1.0f};
  std::string music;  // the theme's background track (MusicPlayer.h); none: the music goes on

  void fields(engine::Fields& f) override;
  // The game manager (its ground takes the pattern) and the music player (the theme's track) when
  // there are some: a level shown alone has neither.
  static void roles(engine::Roles& needs);
  void Awake() override;

  // The pattern number the renderer reads from "_Pattern" (0 for an unknown name, logged).
  static int patternNumber(const std::string& name);
};

}  // namespace game

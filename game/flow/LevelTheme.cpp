/*
 * Applies a level's look once, when the component awakes: horizon colour, light and ambient
 * colours, music, then the ground pattern. Each target is looked up separately and skipped if
 * absent, so a level without a game manager still gets its sky and light.
 */
#include "game/flow/LevelTheme.h"

#include <array>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameRoles.h"
#include "game/looks/MusicPlayer.h"

namespace game {

ENGINE_COMPONENT(LevelTheme)

void LevelTheme::roles(engine::Roles& needs) {
  needs.mayUse(roles::kGameManager);
  needs.mayUse(roles::kMusicPlayer);
}

namespace {
// A name's position is the number written to the material's "_Pattern", so reordering this list
// changes what existing themes draw; "tiles" is 3.
constexpr std::array<const char*, 5> kPatterns{"none", "checks", "stripes", "tiles", "speckles"};
}

void LevelTheme::fields(engine::Fields& f) {
  f("horizonColor", horizonColor);
  f("lightDirection", lightDirection);
  f("lightColor", lightColor);
  f("ambientSkyColor", ambientSkyColor);
  f("ambientGroundColor", ambientGroundColor);
  f("groundPattern", groundPattern);
  f("patternScale", patternScale);
  f("patternColorA", patternColorA);
  f("patternColorB", patternColorB);
  f("music", music);
}

// Matching is exact and case-sensitive; an unknown name logs a warning and gives 0, the same as
// "none".
int LevelTheme::patternNumber(const std::string& name) {
  for (std::size_t i = 0; i < kPatterns.size(); ++i) {
    if (name == kPatterns[i]) return static_cast<int>(i);
  }
  engine::log::warning("theme ground pattern \"" + name +
                       "\" is unknown (none, checks, stripes, tiles, speckles); none drawn");
  return 0;
}

void LevelTheme::Awake() {
  engine::RenderSettings::skyboxMaterial(engine()).setColor("_HorizonColor", horizonColor);
  if (engine::RenderSettings* settings = engine::RenderSettings::find(engine())) {
    settings->lightDirection = lightDirection;
    settings->lightColor = lightColor;
    settings->ambientSkyColor = ambientSkyColor;
    settings->ambientGroundColor = ambientGroundColor;
  }
  // A theme with no music name leaves the player as it is.
  if (!music.empty())
    if (MusicPlayer* player = peerIfAny(roles::kMusicPlayer)) player->play(music);
  GameManager* manager = peerIfAny(roles::kGameManager);
  engine::Renderer* ground = manager && manager->ground ? manager->ground->getComponent<engine::Renderer>() : nullptr;
  // The ground comes last because this return ends the method; steps that do not need it belong
  // above.
  if (!ground) return;
  // The ground's own material instance: the one the weapon's colour tween writes to as well.
  engine::Material& floor = ground->material();
  floor.setFloat("_Pattern", static_cast<float>(patternNumber(groundPattern)));
  floor.setFloat("_PatternScale", patternScale);
  floor.setColor("_PatternColorA", patternColorA);
  floor.setColor("_PatternColorB", patternColorB);
}

}  // namespace game

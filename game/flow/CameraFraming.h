#pragma once
// Frames each level for the screen it is played on. The camera keeps its rotation and lens and moves
// so that the level's enemies and targets fill the play area (the screen between the top bar and
// the bottom buttons), with the fist at rest low in that area, under the player's thumb. The weapon
// stays where the game put it when that frame shows the level large enough; a level too small for it
// (a close-up on a landscape screen) is framed alone and the weapon comes forward to the thumb. The frame is found
// again for each level, each weapon and whenever the screen changes size (a phone turned round).
//
// The play area's edges are given in canvas units (they scale with the UI), one set for portrait
// screens and one for landscape ones, where the buttons sit in the corners beside the action. A level
// whose own contents mislead the rule (a target that flies in later, a wide hazard) carries a
// CameraFrame with the box to show instead.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/platform/Screen.h"
#include "game/flow/FrameFit.h"

namespace engine {
class Canvas;
class Object;
}  // namespace engine

namespace game {

// Set on a level's root object: the world box the camera frames instead of the enemies and targets.
class CameraFrame : public engine::Component {
 public:
  engine::Vec3 center{0.0f};
  engine::Vec3 size{0.0f};  // a box with no volume frames by the rule

  void fields(engine::Fields& f) override;
};

class CameraFraming : public engine::Component {
 public:
  engine::Ref<engine::Canvas> canvas;  // the canvas whose units the insets are in
  // Portrait: the level label and its buttons above, the weapon buttons and the banner below.
  float topInset = 340.0f, bottomInset = 420.0f, sideInset = 40.0f;
  // Landscape: the label above, the banner below; the buttons take the corners.
  float topInsetWide = 230.0f, bottomInsetWide = 190.0f, sideInsetWide = 330.0f;
  float enemyMargin = 0.3f;   // metres around each part of an enemy
  float targetMargin = 0.2f;  // around the box of each level object worth a punch
  float hazardMargin = 0.1f;  // around the box of each hazard (a weight, spikes, a saw)
  // The weapon stays where the game put it when the level, framed with the fist at rest in the
  // lower `homeBand` of the play area, still fills `leastFill` of the area's shorter side.
  float homeBand = 0.45f;
  float leastFill = 0.6f;
  // Otherwise the weapon stands where a thumb holds it: seen this far up the play area from its bottom, at its
  // own height, no farther than this share of the distance to the nearest thing framed and never
  // farther than `fistDistance` metres.
  float fistHeight = 0.2f;
  float fistDepth = 0.35f;
  float fistDistance = 5.2f;
  float fistDrop = 0.5f;
  float nearest = 1.0f;  // metres the camera keeps in front of it

  void fields(engine::Fields& f) override;
  // The play session when there is one: it works outside the game too (a test, a picture).
  static void roles(engine::Roles& needs);
  // Frames the running level whenever it, the weapon or the screen size is new; before the frame
  // is drawn, so a level is never seen from the last one's camera.
  void LateUpdate() override;

  // Moves the camera to frame `level` on the current screen, and the weapon holding `fist` (null:
  // no weapon) to the thumb's place. Nothing happens for a level with nothing to frame.
  void frame(engine::Object& level, const engine::Object* fist);

  // The play area on a screen of `screen` pixels, as a window of the screen (-1..1 both ways).
  FrameWindow playArea(glm::ivec2 screen) const;
  // What the rule frames in `level`: its CameraFrame box, else its enemies' parts, its targets and
  // its hazards.
  std::vector<FramePoint> framedPoints(engine::Object& level, const FrameWindow& area) const;

 private:
  // A CameraFrame that names a box: it alone is framed.
  static bool hasFrameBox(const engine::Object& level);
  // The level's enemies and targets (or its CameraFrame box), and then the hazards it is built round.
  std::vector<FramePoint> subjectPoints(engine::Object& level, const FrameWindow& area) const;
  void addHazards(engine::Object& level, const FrameWindow& area, std::vector<FramePoint>& points) const;
  void placeWeapon(engine::Object& weapon, const std::vector<FramePoint>& points, const FrameWindow& area,
                   const FrameLens& lens);

  glm::ivec2 framedScreen_{0, 0};
  engine::SafeInsets framedInsets_;
  engine::Ref<engine::Object> framedLevel_;
  engine::Ref<engine::Object> framedFist_;
  engine::Vec3 weaponHome_{0.0f};
  engine::Vec3 fistOffset_{0.0f};
};

}  // namespace game

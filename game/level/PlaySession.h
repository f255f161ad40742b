#pragma once
// What the arm, the enemies and the level objects need of the game being played, without knowing
// the game flow: the play camera, the pointer marker, the look target, and where a defeat or a level
// end goes. The game flow's manager attaches itself to its engine when it wakes and detaches when
// it goes; with none attached (a level object outside the game, a test) there is none, so the
// components that read it declare it as a role they may use (`mayUse(roles::kPlaySession)`).
#include "engine/core/Roles.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

class PlaySession {
 public:
  virtual engine::Object* playCamera() const = 0;
  // The object whose screen position the arm aims at instead of the pointer (tutorial, bot), or null.
  virtual engine::Object* pointerMarker() const = 0;
  // Where the enemies look: the current weapon's first child, or null.
  virtual engine::Object* lookAtTarget() const = 0;
  // The running level's own object, or null: what belongs to the level (a projectile in flight) goes
  // under it, so it goes with the level when the next one is built.
  virtual engine::Object* levelRoot() const = 0;
  // False when no level is running, so the caller can say so.
  virtual bool enemyDefeated() = 0;
  virtual bool levelEndRequested() = 0;

  static PlaySession* of(engine::Engine& engine);
  static void attach(engine::Engine& engine, PlaySession& session);
  // Only the attached session detaches itself; a later one keeps its place.
  static void detach(engine::Engine& engine, PlaySession& session);

 protected:
  ~PlaySession() = default;
};

namespace roles {
// The session the game flow's manager attached (engine/core/Roles.h).
extern const engine::Role<PlaySession> kPlaySession;
}  // namespace roles

}  // namespace game

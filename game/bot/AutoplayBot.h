#pragma once
// Plays the game like a player with one finger: it picks the nearest standing enemy or untried
// level object of the running level (in plain sight first; at cover only after a moment with nothing
// in sight), presses on it, holds while the arm aims, releases, and waits
// for the arm to come back before the next punch. It closes full-screen adverts once they can be
// closed, declines weapon offers and waits for the next level after "LevelEnded". Switched on by the scenario runner's
// `bot on` and by the game's --autoplay flag.
//
// Timing: Update phase; the pointer is injected for the next input phase. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Camera;
}  // namespace engine

namespace game {

class ArmController;
class LevelManager;
class OpponentScript;
class Weapons;
class biplane;

class AutoplayBot : public engine::Component {
 public:
  float aimSeconds = 0.3f;        // how long the finger stays down on a target
  float restSeconds = 0.15f;      // pause between punches
  float giveUpSeconds = 4.0f;     // a punch that has not come back by then is over anyway
  int triesPerTarget = 3;         // punches at one target before the bot looks elsewhere
  float offerSeconds = 1.5f;      // how long it looks at a weapon offer before declining it
  float coverWaitSeconds = 4.0f;  // with nothing in plain sight, how long it waits before punching at cover

  void fields(engine::Fields& f) override;
  // The game manager and the platform services (the advert it closes) when there are some: the bot
  // outlives the scenes, the menu and the start scene among them.
  static void roles(engine::Roles& needs);

  AutoplayBot();
  ~AutoplayBot() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  int punches() const { return punches_; }

  // A point on a target that moves with it: an offset in one object's space.
  struct AimSpot {
    engine::Object* object = nullptr;
    engine::Vec3 offset{0.0f};
  };

 private:
  struct Target {
    engine::Object* object = nullptr;
    AimSpot spot;
  };
  enum class Phase { Choosing, Aiming, Waiting };

  // What the level holds that the bot may punch, found again only when the scene's objects changed.
  struct Candidates {
    const engine::Object* level = nullptr;
    unsigned long long structure = 0;
    std::vector<OpponentScript*> enemies;
    std::vector<Weapons*> things;
    std::vector<biplane*> planes;
  };
  const Candidates& candidatesIn(engine::Object& level);

  bool closeAdvert();
  bool findTarget(LevelManager& level, engine::Camera& camera, Target& out);
  ArmController* workingArm();
  engine::Vec2 screenPoint(engine::Camera& camera, engine::Vec3 world) const;
  void letGo();

  class LevelEndWatch;
  std::unique_ptr<LevelEndWatch> watch_;
  Phase phase_ = Phase::Choosing;
  float phaseTime_ = 0.0f;
  float offerTime_ = 0.0f;
  bool fingerDown_ = false;
  AimSpot aim_;
  engine::Ref<engine::Object> aimObject_;  // aim_.object, while it lives
  engine::Ref<ArmController> arm_;
  engine::Vec2 lastPoint_{0.0f};
  engine::Ref<LevelManager> level_;  // the level the bot is playing
  bool levelOver_ = false;
  std::map<const engine::Object*, int> tries_;
  Candidates candidates_;
  int punches_ = 0;
  float blindSeconds_ = 0.0f;  // how long nothing has been in plain sight
  bool inSight_ = false;       // the last target found was in plain sight
};

}  // namespace game

#pragma once
// How a standing enemy is drawn: in its stance (arms hanging at its sides, a boxer's guard, a
// dance, a struggle at the stake: limbs bent at their joints), and now and then in a reaction
// over it: a flinch when the fist flies close, a stagger when a neighbour is struck, a brace while
// the player aims at it, a look around or a cheer while it waits. Stance and reactions are clips
// in the animator's format, pivots included (content/animations/enemies/stances and reactions);
// a reaction is turned toward for a moment and back out of.
//
// Only what is drawn changes: the pose is laid over the bones late in the frame and taken off
// again at the end of the frame, after drawing, so that physics, ray casts, hits and the trace see
// exactly the pose the animator gives the bones (the enemy's `animationClip`). A limp (ragdolled)
// enemy or one without a running animator is drawn as the physics has it.
//
// Timing: LateUpdate lays the pose on. It must come after the head rig's LateUpdate (the rig is
// listed before this component on the enemy), so the head turns from the animator's pose too.
// Game time drives stance and reactions (at the animator's speed); reactions start no earlier
// than `settleSeconds` after set-up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/AnimationClip.h"

namespace engine {
class Animator;
class Transform;
class SkinnedMeshRenderer;
class Object;
}  // namespace engine

namespace game {

class OpponentScript;

class OpponentPoses : public engine::Component {
 public:
  enum class Reaction { None, Flinch, Stagger, Brace, LookAround, Cheer };

  // Where the stance for each of the animator's clips is: "enemies/stances/" draws the clip
  // "enemies/dance" as "enemies/stances/dance". A clip without one is drawn as the animator has it.
  std::string stances = "enemies/stances/";
  // A missing clip is a reaction this enemy does not have.
  engine::AssetRef<engine::AnimationClip> flinch;
  engine::AssetRef<engine::AnimationClip> stagger;
  engine::AssetRef<engine::AnimationClip> brace;
  engine::AssetRef<engine::AnimationClip> lookAround;
  engine::AssetRef<engine::AnimationClip> cheer;
  float flinchDistance = 1.6f;     // metres from the chest to a flying fist
  float flyingSpeed = 3.0f;        // metres per second: slower, the fist is aiming, not flying
  float neighbourDistance = 3.5f;  // metres to a neighbour whose fall startles this one
  float braceDistance = 0.8f;      // metres from the chest to the line the player aims along
  float waitSeconds = 6.0f;        // calm seconds between two waiting moves, give or take 40%
  float fadeSeconds = 0.15f;       // into and out of a reaction
  float settleSeconds = 0.5f;

  Reaction current() const { return current_; }
  float weight() const { return weight_; }
  // Whether this frame's drawn pose differs from the animator's (between LateUpdate and the end of the frame).
  bool posed() const { return !saved_.empty(); }

  void fields(engine::Fields& f) override;
  // The play session when there is one: it works outside the game too (a test, a picture).
  static void roles(engine::Roles& needs);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  // A bone of this enemy: as the template made it (a stance's pivots turn limbs from there), and as
  // the animator left it this frame once something is laid over it.
  struct Bone {
    engine::Ref<engine::Object> object;
    engine::Vec3 restPosition{0.0f};
    engine::Quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasRest = true;  // false for an object that was not below the enemy when it woke
    bool saved = false;
    engine::Vec3 savedPosition{0.0f};
    engine::Quat savedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  // A clip's tracks bound to bones, found once per clip: each track's bone (-1: the enemy has no
  // such child) and, for a pivoted turn, the clip's own position track of the same bone (-1: none).
  struct Binding {
    int bone = -1;
    int positionTrack = -1;
  };
  struct BoundClip {
    const engine::AnimationClip* clip = nullptr;
    std::vector<Binding> tracks;
  };

  const engine::AnimationClip* clipOf(Reaction reaction) const;
  int boneOf(engine::Object* object);
  void bind(const engine::AnimationClip* clip, BoundClip& bound);
  engine::Object* objectOf(const Binding& binding) const;
  void save(int bone);
  void findStance(const engine::AnimationClip* playing);
  void showBody();
  // Lays each bound track on its bone (saved first), positions before turns.
  template <class Lay>
  void layTracks(const BoundClip& bound, Lay&& lay);
  void layStance(float time);
  void layReaction();
  static int priorityOf(Reaction reaction);
  Reaction wanted();
  bool fistFlyingClose();
  bool neighbourFell();
  bool aimedAt() const;
  void start(Reaction reaction);
  void advance(float dt, bool braceHeld);
  void restore();
  engine::Routine restoreAtEndOfFrame();
  float nextWait();

  engine::Ref<OpponentScript> opponent_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Object> chest_;
  std::vector<engine::Ref<OpponentScript>> neighbours_;
  std::vector<bool> neighbourWasDown_;
  Reaction current_ = Reaction::None;
  Reaction pending_ = Reaction::None;
  BoundClip reaction_;
  const engine::AnimationClip* stanceFor_ = nullptr;  // the animator's clip the stance was found for
  std::shared_ptr<const engine::AnimationClip> stance_;
  BoundClip stanceBound_;
  std::vector<Bone> bones_;                                       // every bone, in the order first seen
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> hidden_;  // until the first stance is laid
  std::vector<int> saved_;                                        // the bones laid over this frame
  float time_ = 0.0f;
  float weight_ = 0.0f;
  float sinceStart_ = 0.0f;
  float calm_ = 0.0f;
  float waitFor_ = 0.0f;
  bool fistSeen_ = false;
  bool aimedNow_ = false;
  engine::Vec3 lastFist_{0.0f};
  std::uint32_t seed_ = 1;  // its own draws: the game's random sequence stays as it was
  int waitingMoves_ = 0;
};

}  // namespace game

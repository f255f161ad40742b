/*
 * Lays a stance on an enemy's bones in each LateUpdate, blends a reaction over it, and takes both
 * off at the end of the frame. LateUpdate matches the animator's current clip to a stance, asks
 * the watches which reaction is wanted, fades its weight and lays it on. The stance must go first,
 * since a reaction blends from the pose it finds. Both layers share layTracks, which records each
 * touched bone in saved_, and restore undoes exactly that list. Losing the standing state drops
 * any reaction at once, without a fade.
 */
#include "game/opponents/OpponentPoses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/level/PlaySession.h"
#include "game/opponents/OpponentScript.h"

namespace game {

ENGINE_COMPONENT(OpponentPoses)

void OpponentPoses::roles(engine::Roles& needs) { needs.mayUse(roles::kPlaySession); }

void OpponentPoses::fields(engine::Fields& f) {
  f("stances", stances);
  f("flinch", flinch);
  f("stagger", stagger);
  f("brace", brace);
  f("lookAround", lookAround);
  f("cheer", cheer);
  f("flinchDistance", flinchDistance);
  f("flyingSpeed", flyingSpeed);
  f("neighbourDistance", neighbourDistance);
  f("braceDistance", braceDistance);
  f("waitSeconds", waitSeconds);
  f("fadeSeconds", fadeSeconds);
  f("settleSeconds", settleSeconds);
}

// Null stands both for no reaction and for one without a clip, so callers need a single test for
// whether it can play.
const engine::AnimationClip* OpponentPoses::clipOf(Reaction reaction) const {
  switch (reaction) {
    case Reaction::Flinch:
      return flinch.get();
    case Reaction::Stagger:
      return stagger.get();
    case Reaction::Brace:
      return brace.get();
    case Reaction::LookAround:
      return lookAround.get();
    case Reaction::Cheer:
      return cheer.get();
    case Reaction::None:
      break;
  }
  return nullptr;
}

// LateUpdate compares these with a strict "greater than", so equals never interrupt each other: a
// flinch (3) cuts off a brace (2) or a cheer (1), but not a stagger (3).
int OpponentPoses::priorityOf(Reaction reaction) {
  switch (reaction) {
    case Reaction::Stagger:
    case Reaction::Flinch:
      return 3;
    case Reaction::Brace:
      return 2;
    case Reaction::LookAround:
    case Reaction::Cheer:
      return 1;
    case Reaction::None:
      break;
  }
  return 0;
}

void OpponentPoses::Awake() {
  // The bones stand as the template made them: a stance's pivots turn limbs from these poses.
  std::vector<engine::Object*> open{&object()};
  // Depth-first walk with its own stack; the enemy's root becomes bones_[0]. Bindings and saved_
  // hold indexes into bones_, so it may grow but must never be reordered or shortened.
  while (!open.empty()) {
    engine::Object* o = open.back();
    open.pop_back();
    Bone bone;
    bone.object = o;
    bone.restPosition = o->transform().localPosition();
    bone.restRotation = o->transform().localRotation();
    bones_.push_back(bone);
    for (const auto& child : o->children()) open.push_back(child.get());
  }
  // The body is shaped from the pose it is first drawn in, and a level built late in a frame is
  // drawn before anything here has started: the body waits for the first stance to be laid on.
  // (Laying it now would be seen by the bodies made after this component.)
  for (engine::SkinnedMeshRenderer* body : object().getComponentsInChildren<engine::SkinnedMeshRenderer>()) {
    body->setEnabled(false);
    hidden_.emplace_back(body);
  }
  opponent_ = object().getComponent<OpponentScript>();
  animator_ = object().getComponent<engine::Animator>();
  startRoutine(restoreAtEndOfFrame());
}

// Acts once: with hidden_ cleared, the calls in later frames do nothing, so a body that other code
// disables afterwards stays disabled.
void OpponentPoses::showBody() {
  for (const auto& body : hidden_)
    if (body) body->setEnabled(true);
  hidden_.clear();
}

// A linear search, which is affordable because it runs only while a clip is being bound, not for
// every frame's laying. It can append to bones_, so a Bone reference must not be held across a
// call.
int OpponentPoses::boneOf(engine::Object* o) {
  if (!o) return -1;
  for (std::size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].object.get() == o) return static_cast<int>(i);
  Bone bone;  // added below the enemy after it woke: laid over, but without a pose to turn from
  bone.object = o;
  bone.hasRest = false;
  bones_.push_back(bone);
  return static_cast<int>(bones_.size() - 1);
}

// Keeps bound.tracks parallel to clip->tracks: a track whose object is not found still gets an
// entry, with bone -1, so one index serves both lists. A null clip leaves the binding empty.
void OpponentPoses::bind(const engine::AnimationClip* clip, BoundClip& bound) {
  bound.clip = clip;
  bound.tracks.clear();
  if (!clip) return;
  for (const engine::AnimationTrack& track : clip->tracks)
    bound.tracks.push_back({boneOf(track.path.empty() ? &object() : object().findChild(track.path)), -1});
  // Needs a loop of its own after all tracks are bound, because a bone's position track may stand
  // later in the clip than its pivoted turn.
  for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
    if (!clip->tracks[i].pivot || bound.tracks[i].bone < 0) continue;
    for (std::size_t j = 0; j < clip->tracks.size(); ++j)
      if (clip->tracks[j].property == engine::AnimatedProperty::LocalPosition &&
          bound.tracks[j].bone == bound.tracks[i].bone)
        bound.tracks[i].positionTrack = static_cast<int>(j);
  }
}

engine::Object* OpponentPoses::objectOf(const Binding& binding) const {
  return binding.bone < 0 ? nullptr : bones_[static_cast<std::size_t>(binding.bone)].object.get();
}

// Remembers the clip before looking it up, so a clip that has no stance is searched for once and
// not again every frame.
void OpponentPoses::findStance(const engine::AnimationClip* playing) {
  if (playing == stanceFor_) return;
  stanceFor_ = playing;
  stance_.reset();
  bind(nullptr, stanceBound_);
  if (!playing) return;
  const std::string& name = playing->name;
  // Keeps what follows the last slash: "enemies/dance" gives "dance". Without a slash rfind
  // returns npos, and npos + 1 wraps to 0, so the whole name is used.
  stance_ = engine().assets().find<engine::AnimationClip>(stances + name.substr(name.rfind('/') + 1));
  bind(stance_.get(), stanceBound_);
}

void OpponentPoses::Start() {
  chest_ = object().findChild("pelvis/spine");
  // The enemies of the same level are the neighbours whose fall startles this one.
  engine::Object* level = &object();
  while (level->parent()) level = level->parent();
  // Gathered once, so enemies added to the level later are not watched. Recording who is already
  // down keeps an earlier fall from counting as a new one.
  for (OpponentScript* other : level->getComponentsInChildren<OpponentScript>(true)) {
    if (&other->object() == &object()) continue;
    neighbours_.emplace_back(other);
    neighbourWasDown_.push_back(other->ragdolled());
  }
  // Each enemy its own waits, from where it stands: the same every run.
  const engine::Vec3 at = transform().position();
  // The raw bits of the three coordinates are folded into the seed, so even a tiny difference in
  // position gives another seed.
  std::uint32_t bits[3];
  std::memcpy(bits, &at, sizeof bits);
  seed_ = 2166136261u;
  for (std::uint32_t b : bits) seed_ = (seed_ ^ b) * 16777619u;
  // Zero would trap nextWait: shifting and xoring zero yields zero for ever, and every wait would
  // be the same.
  if (seed_ == 0) seed_ = 1;
  waitFor_ = nextWait();
}

// Steps the seed by shifts and xors, then maps it to 0.6 to just under 1.4 times waitSeconds. With
// 6 seconds, a remainder of 5000 gives unit 0.5 and a wait of 6.0; the extremes are 3.6 and almost
// 8.4.
float OpponentPoses::nextWait() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  const float unit = static_cast<float>(seed_ % 10000u) / 10000.0f;
  return waitSeconds * (0.6f + 0.8f * unit);
}

// Measures speed from the fist's place at the previous call, so it must run exactly once per
// frame. A move of 0.06 m in 0.016 s is 3.75 m/s, which passes a flyingSpeed of 3.
bool OpponentPoses::fistFlyingClose() {
  PlaySession* session = peerIfAny(roles::kPlaySession);
  engine::Object* fist = session ? session->lookAtTarget() : nullptr;
  if (!fist || !chest_) {
    // Forgets the old place, so that a fist that appears again elsewhere is not taken for one that
    // flew there.
    fistSeen_ = false;
    return false;
  }
  const engine::Vec3 at = fist->transform().position();
  const float dt = engine().time().deltaTime();
  // Both exchanges come before the early return, so the first sighting and frames without elapsed
  // time still leave a place to measure from.
  const bool seen = std::exchange(fistSeen_, true);
  const engine::Vec3 last = std::exchange(lastFist_, at);
  if (!seen || dt <= 0.0f) return false;
  const float speed = glm::length(at - last) / dt;
  return speed >= flyingSpeed && glm::distance(at, chest_->transform().position()) <= flinchDistance;
}

bool OpponentPoses::neighbourFell() {
  bool fell = false;
  // No early exit: every neighbour's flag must be brought up to date. A fall out of range is used
  // up as well and does not startle later, even if the body comes nearer.
  for (std::size_t i = 0; i < neighbours_.size(); ++i) {
    const OpponentScript* other = neighbours_[i].get();
    const bool down = other && other->ragdolled();
    if (down && !neighbourWasDown_[i] &&
        glm::distance(other->transform().position(), transform().position()) <= neighbourDistance)
      fell = true;
    neighbourWasDown_[i] = down;
  }
  return fell;
}

bool OpponentPoses::aimedAt() const {
  const engine::Input& input = engine::Input::of(engine());
  if (!chest_ || !input.getMouseButton(0)) return false;
  PlaySession* session = peerIfAny(roles::kPlaySession);
  engine::Object* cameraObject = session ? session->playCamera() : nullptr;
  const engine::Camera* camera = cameraObject ? cameraObject->getComponent<engine::Camera>() : nullptr;
  if (!camera) return false;
  // The bot presses where it aims too, so the pointer is where every arm aims.
  const engine::Ray ray = camera->screenPointToRay(input.mousePosition());
  const engine::Vec3 toChest = chest_->transform().position() - ray.origin;
  // Distance along the ray to the point nearest the chest. With the ray from the origin along z
  // and the chest at (0.5, 0, 10), along is 10 and 0.5 remains sideways, within a braceDistance of
  // 0.8. A negative value means the chest is behind the camera.
  const float along = glm::dot(toChest, ray.direction);
  return along > 0.0f && glm::length(toChest - ray.direction * along) <= braceDistance;
}

OpponentPoses::Reaction OpponentPoses::wanted() {
  // Every watch runs every frame, so that what changed while something else played is not seen late.
  const bool fell = neighbourFell();
  const bool close = fistFlyingClose();
  const bool aimed = aimedAt();
  aimedNow_ = aimed;
  // A reaction without a clip falls through to the next test, so a close fist can still cause a
  // flinch when there is no stagger.
  if (fell && stagger) return Reaction::Stagger;
  if (close && flinch) return Reaction::Flinch;
  if (aimed && brace) return Reaction::Brace;
  if (current_ != Reaction::None) {
    // The calm time starts over while a reaction plays, so the wait is counted from its end.
    calm_ = 0.0f;
    return Reaction::None;
  }
  calm_ += engine().time().deltaTime();
  if (calm_ < waitFor_) return Reaction::None;
  calm_ = 0.0f;
  waitFor_ = nextWait();
  // The counter alone would alternate the two moves; the seed's low bit, fresh from nextWait, can
  // shift the choice. Count 1 with bit 1 makes 2, which is even, so the enemy looks around.
  const Reaction pick =
      (waitingMoves_++ + static_cast<int>(seed_ & 1u)) % 2 == 0 ? Reaction::LookAround : Reaction::Cheer;
  if (clipOf(pick)) return pick;
  const Reaction other = pick == Reaction::LookAround ? Reaction::Cheer : Reaction::LookAround;
  return clipOf(other) ? other : Reaction::None;
}

// weight_ needs no reset: current_ becomes None only together with a weight of zero, so each
// reaction fades in from nothing.
void OpponentPoses::start(Reaction reaction) {
  current_ = reaction;
  pending_ = Reaction::None;
  time_ = 0.0f;
}

void OpponentPoses::advance(float dt, bool braceHeld) {
  const engine::AnimationClip* clip = clipOf(current_);
  if (!clip) {
    current_ = Reaction::None;
    weight_ = 0.0f;
    return;
  }
  time_ += dt;
  float target = 1.0f;
  if (pending_ != Reaction::None) {
    target = 0.0f;  // make way for what matters more
  } else if (current_ == Reaction::Brace) {
    // A brace lasts as long as the aim does, whatever its clip's length.
    target = braceHeld ? 1.0f : 0.0f;
  } else if (time_ >= clip->length - fadeSeconds) {
    // Fading starts early enough to finish with the clip: with a length of 1.0 and a fade of 0.15
    // it begins at 0.85.
    target = 0.0f;
  }
  // At 0.016 s per frame and a fade of 0.15 s the step is about 0.107, so ten frames reach full
  // weight. A fade of zero switches in one frame.
  const float step = fadeSeconds > 0.0f ? dt / fadeSeconds : 1.0f;
  weight_ = target > weight_ ? std::min(target, weight_ + step) : std::max(target, weight_ - step);
  if (target == 0.0f && weight_ <= 0.0f) {
    // Copied out before the reset, because the waiting reaction may start only once the old one
    // has faded fully.
    const Reaction next = pending_;
    current_ = Reaction::None;
    pending_ = Reaction::None;
    if (next != Reaction::None) start(next);
  }
}

void OpponentPoses::LateUpdate() {
  const float dt = engine().time().deltaTime();
  sinceStart_ += dt;
  const bool standing = opponent_ && !opponent_->ragdolled() && !opponent_->isDead && animator_ &&
                        animator_->isActiveAndEnabled() && animator_->controller;
  if (!standing) {
    current_ = pending_ = Reaction::None;
    weight_ = 0.0f;
    showBody();
    return;
  }
  findStance(animator_->currentClip());
  if (stance_) layStance(animator_->currentStateTime());
  showBody();
  if (sinceStart_ < settleSeconds) {
    fistFlyingClose();  // keeps the fist's last place, so its speed is known from the first frame after
    neighbourFell();
    return;
  }
  const Reaction want = wanted();
  if (want != Reaction::None && want != current_ && want != pending_) {
    if (current_ == Reaction::None) {
      start(want);
    } else if (priorityOf(want) > priorityOf(current_)) {
      pending_ = want;
    }
  }
  // The aim is passed separately because wanted() returns one reaction and may name another, or
  // None, while the player still aims.
  if (current_ != Reaction::None) advance(dt, aimedNow_);
  if (current_ != Reaction::None && weight_ > 0.0f) layReaction();
}

void OpponentPoses::save(int index) {
  Bone& bone = bones_[static_cast<std::size_t>(index)];
  // Only the first save in a frame counts. A second one, made for the reaction, would record the
  // stance as the animator's pose and restore would leave it on.
  if (bone.saved) return;
  const engine::Transform& t = bone.object->transform();
  bone.saved = true;
  bone.savedPosition = t.localPosition();
  bone.savedRotation = t.localRotation();
  saved_.push_back(index);
}

// bound.clip must not be null here: layStance runs only with a stance found, and layReaction binds
// its clip first. Scale tracks are skipped in both passes, since save keeps no scale to restore.
template <class Lay>
void OpponentPoses::layTracks(const BoundClip& bound, Lay&& lay) {
  const engine::AnimationClip& clip = *bound.clip;
  // Positions first: a turn about a joint starts from where the joint has been moved to.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
      const engine::AnimationTrack& track = clip.tracks[i];
      const bool positions = track.property == engine::AnimatedProperty::LocalPosition;
      if (positions != (pass == 0) || track.property == engine::AnimatedProperty::LocalScale) continue;
      engine::Object* target = objectOf(bound.tracks[i]);
      if (!target) continue;
      save(bound.tracks[i].bone);
      lay(track, bound.tracks[i], target->transform());
    }
  }
}

void OpponentPoses::layStance(float time) {
  const engine::AnimationClip& clip = *stance_;
  // Wraps the state time into the clip, negative times included: with length 2, 5 becomes 1 and
  // -0.5 becomes 1.5. A clip of zero length stays at 0.
  const float t = clip.length > 0.0f ? std::fmod(std::fmod(time, clip.length) + clip.length, clip.length) : 0.0f;
  layTracks(stanceBound_, [&](const engine::AnimationTrack& track, const Binding& binding, engine::Transform& tr) {
    if (track.property == engine::AnimatedProperty::LocalPosition) {
      tr.setLocalPosition(track.sampleVector(t));
      return;
    }
    const engine::Quat turned = track.sampleRotation(t);
    // Stances turn limbs from the template's pose, where the joints meet: the animator's clip
    // may have moved them apart.
    const Bone& bone = bones_[static_cast<std::size_t>(binding.bone)];
    if (track.pivot && bone.hasRest) {
      // The clip's own position for this bone wins over the rest position, so a limb that the
      // stance moves is turned about its moved joint.
      const engine::Vec3 from = binding.positionTrack >= 0
                                    ? clip.tracks[static_cast<std::size_t>(binding.positionTrack)].sampleVector(t)
                                    : bone.restPosition;
      // Holds the joint still while the limb turns. With from at zero, no rest rotation, pivot (0,
      // 1, 0) and a quarter turn about z, the turned pivot is (-1, 0, 0), so the bone moves to (1,
      // 1, 0) and the joint stays at (0, 1, 0).
      tr.setLocalPosition(from + bone.restRotation * *track.pivot - turned * *track.pivot);
    }
    tr.setLocalRotation(turned);
  });
}

void OpponentPoses::layReaction() {
  const engine::AnimationClip* clip = clipOf(current_);
  if (!clip) return;
  if (clip != reaction_.clip) bind(clip, reaction_);
  // Clamped, not wrapped as a stance is, so a brace held beyond its clip rests on the last pose.
  const float t = std::clamp(time_, 0.0f, clip->length);
  layTracks(reaction_, [&](const engine::AnimationTrack& track, const Binding&, engine::Transform& tr) {
    if (track.property == engine::AnimatedProperty::LocalPosition) {
      tr.setLocalPosition(glm::mix(tr.localPosition(), track.sampleVector(t), weight_));
      return;
    }
    // Reactions turn from the pose drawn so far (the stance), about its joints.
    const engine::Quat base = tr.localRotation();
    // At weight 0 turned equals base, the two pivot terms cancel and the bone stays put, so the
    // fade starts without a jump.
    const engine::Quat turned = engine::math::slerp(base, track.sampleRotation(t), weight_);
    if (track.pivot) tr.setLocalPosition(tr.localPosition() + base * *track.pivot - turned * *track.pivot);
    tr.setLocalRotation(turned);
  });
}

namespace {

// A transform normalises the rotation it is given, and normalising a unit quaternion again may
// change its last bit: the value given back is the one that normalises to exactly the saved one,
// so the physics sees the animator's very bits (a bit off would send a ragdoll elsewhere).
void setExactLocalRotation(engine::Transform& t, const engine::Quat& saved) {
  engine::Quat candidate = saved;
  // Tries the saved value first, then scales it alternately up and down in growing steps: i = 2 is
  // one epsilon above 1, i = 3 one below. If nothing matches after 32 tries, the last candidate is
  // used.
  for (int i = 0; i < 32 && glm::normalize(candidate) != saved; ++i) {
    const float step = static_cast<float>(i / 2 + 1) * std::numeric_limits<float>::epsilon() * 0.5f;
    candidate = saved * (i % 2 == 0 ? 1.0f + step : 1.0f - step);
  }
  t.setLocalRotation(candidate);
}

}  // namespace

// Can be called at any time, since an empty list does nothing. The saved flag is cleared even if
// the object is gone; a flag left set would keep save from recording that bone again.
void OpponentPoses::restore() {
  for (int index : saved_) {
    Bone& bone = bones_[static_cast<std::size_t>(index)];
    bone.saved = false;
    if (engine::Object* o = bone.object.get()) {
      o->transform().setLocalPosition(bone.savedPosition);
      setExactLocalRotation(o->transform(), bone.savedRotation);
    }
  }
  saved_.clear();
}

engine::Routine OpponentPoses::restoreAtEndOfFrame() {
  for (;;) {
    co_await engine::EndOfFrame{};
    restore();
  }
}

// Puts the bones back at once, without waiting for the routine. Showing the body matters when the
// component is disabled before its first LateUpdate, while the renderers are still hidden from
// Awake.
void OpponentPoses::OnDisable() {
  restore();
  showBody();
}

}  // namespace game

#include "game/opponents/OpponentPoses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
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
  while (!open.empty()) {
    engine::Object* o = open.back();
    open.pop_back();
    rests_.push_back({engine::Ref<engine::Object>(o), o->transform().localPosition(), o->transform().localRotation()});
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

void OpponentPoses::showBody() {
  for (const auto& body : hidden_)
    if (body) body->setEnabled(true);
  hidden_.clear();
}

const OpponentPoses::Rest* OpponentPoses::restOf(const engine::Object* o) const {
  for (const Rest& rest : rests_)
    if (rest.object.get() == o) return &rest;
  return nullptr;
}

void OpponentPoses::findStance(const engine::AnimationClip* playing) {
  if (playing == stanceFor_) return;
  stanceFor_ = playing;
  stance_.reset();
  stanceBound_.clear();
  if (!playing) return;
  const std::string& name = playing->name;
  stance_ = engine().assets().find<engine::AnimationClip>(stances + name.substr(name.rfind('/') + 1));
  if (!stance_) return;
  for (const engine::AnimationTrack& track : stance_->tracks)
    stanceBound_.emplace_back(track.path.empty() ? &object() : object().findChild(track.path));
}

void OpponentPoses::Start() {
  chest_ = object().findChild("pelvis/spine");
  // The enemies of the same level are the neighbours whose fall startles this one.
  engine::Object* level = &object();
  while (level->parent()) level = level->parent();
  for (OpponentScript* other : level->getComponentsInChildren<OpponentScript>(true)) {
    if (&other->object() == &object()) continue;
    neighbours_.emplace_back(other);
    neighbourWasDown_.push_back(other->ragdolled());
  }
  // Each enemy its own waits, from where it stands: the same every run.
  const engine::Vec3 at = transform().position();
  std::uint32_t bits[3];
  std::memcpy(bits, &at, sizeof bits);
  seed_ = 2166136261u;
  for (std::uint32_t b : bits) seed_ = (seed_ ^ b) * 16777619u;
  if (seed_ == 0) seed_ = 1;
  waitFor_ = nextWait();
}

float OpponentPoses::nextWait() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  const float unit = static_cast<float>(seed_ % 10000u) / 10000.0f;
  return waitSeconds * (0.6f + 0.8f * unit);
}

bool OpponentPoses::fistFlyingClose() {
  PlaySession* session = PlaySession::of(engine());
  engine::Object* fist = session ? session->lookAtTarget() : nullptr;
  if (!fist || !chest_) {
    fistSeen_ = false;
    return false;
  }
  const engine::Vec3 at = fist->transform().position();
  const float dt = engine().time().deltaTime();
  const bool seen = std::exchange(fistSeen_, true);
  const engine::Vec3 last = std::exchange(lastFist_, at);
  if (!seen || dt <= 0.0f) return false;
  const float speed = glm::length(at - last) / dt;
  return speed >= flyingSpeed && glm::distance(at, chest_->transform().position()) <= flinchDistance;
}

bool OpponentPoses::neighbourFell() {
  bool fell = false;
  const engine::Vec3 here = transform().position();
  for (std::size_t i = 0; i < neighbours_.size(); ++i) {
    const OpponentScript* other = neighbours_[i].get();
    const bool down = other && other->ragdolled();
    if (down && !neighbourWasDown_[i] && glm::distance(other->transform().position(), here) <= neighbourDistance)
      fell = true;
    neighbourWasDown_[i] = down;
  }
  return fell;
}

bool OpponentPoses::aimedAt() const {
  if (!chest_) return false;
  PlaySession* session = PlaySession::of(engine());
  engine::Object* cameraObject = session ? session->playCamera() : nullptr;
  const engine::Camera* camera = cameraObject ? cameraObject->getComponent<engine::Camera>() : nullptr;
  const engine::Input& input = engine::Input::of(engine());
  if (!camera || !input.getMouseButton(0)) return false;
  // The bot presses where it aims too, so the pointer is where every arm aims.
  const engine::Ray ray = camera->screenPointToRay(input.mousePosition());
  const engine::Vec3 toChest = chest_->transform().position() - ray.origin;
  const float along = glm::dot(toChest, ray.direction);
  return along > 0.0f && glm::length(toChest - ray.direction * along) <= braceDistance;
}

OpponentPoses::Reaction OpponentPoses::wanted() {
  // Every watch runs every frame, so that what changed while something else played is not seen late.
  const bool fell = neighbourFell();
  const bool close = fistFlyingClose();
  const bool aimed = aimedAt();
  aimedNow_ = aimed;
  if (fell && stagger) return Reaction::Stagger;
  if (close && flinch) return Reaction::Flinch;
  if (aimed && brace) return Reaction::Brace;
  if (current_ != Reaction::None) {
    calm_ = 0.0f;
    return Reaction::None;
  }
  calm_ += engine().time().deltaTime();
  if (calm_ < waitFor_) return Reaction::None;
  calm_ = 0.0f;
  waitFor_ = nextWait();
  const Reaction pick =
      (waitingMoves_++ + static_cast<int>(seed_ & 1u)) % 2 == 0 ? Reaction::LookAround : Reaction::Cheer;
  if (clipOf(pick)) return pick;
  const Reaction other = pick == Reaction::LookAround ? Reaction::Cheer : Reaction::LookAround;
  return clipOf(other) ? other : Reaction::None;
}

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
    target = braceHeld ? 1.0f : 0.0f;
  } else if (time_ >= clip->length - fadeSeconds) {
    target = 0.0f;
  }
  const float step = fadeSeconds > 0.0f ? dt / fadeSeconds : 1.0f;
  weight_ = target > weight_ ? std::min(target, weight_ + step) : std::max(target, weight_ - step);
  if (target == 0.0f && weight_ <= 0.0f) {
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
  if (current_ != Reaction::None) advance(dt, aimedNow_);
  if (current_ != Reaction::None && weight_ > 0.0f) layReaction();
}

void OpponentPoses::save(engine::Object& o) {
  for (const Saved& s : saved_)
    if (s.object.get() == &o) return;
  saved_.push_back({engine::Ref<engine::Object>(&o), o.transform().localPosition(), o.transform().localRotation()});
}

void OpponentPoses::layTracks(const engine::AnimationClip& clip, const std::vector<engine::Ref<engine::Object>>& bound,
                              const std::function<void(const engine::AnimationTrack&, engine::Transform&)>& lay) {
  // Positions first: a turn about a joint starts from where the joint has been moved to.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < clip.tracks.size() && i < bound.size(); ++i) {
      const engine::AnimationTrack& track = clip.tracks[i];
      engine::Object* target = bound[i].get();
      const bool positions = track.property == engine::AnimatedProperty::LocalPosition;
      if (!target || positions != (pass == 0) || track.property == engine::AnimatedProperty::LocalScale) continue;
      save(*target);
      lay(track, target->transform());
    }
  }
}

void OpponentPoses::layStance(float time) {
  const engine::AnimationClip& clip = *stance_;
  const float t = clip.length > 0.0f ? std::fmod(std::fmod(time, clip.length) + clip.length, clip.length) : 0.0f;
  layTracks(clip, stanceBound_, [&](const engine::AnimationTrack& track, engine::Transform& tr) {
    if (track.property == engine::AnimatedProperty::LocalPosition) {
      tr.setLocalPosition(track.sampleVector(t));
      return;
    }
    const engine::Quat turned = track.sampleRotation(t);
    // Stances turn limbs from the template's pose, where the joints meet: the animator's clip
    // may have moved them apart.
    if (const Rest* rest = restOf(&tr.object()); track.pivot && rest) {
      engine::Vec3 from = rest->position;
      for (std::size_t j = 0; j < clip.tracks.size(); ++j)
        if (clip.tracks[j].property == engine::AnimatedProperty::LocalPosition && stanceBound_[j].get() == &tr.object())
          from = clip.tracks[j].sampleVector(t);
      tr.setLocalPosition(from + rest->rotation * *track.pivot - turned * *track.pivot);
    }
    tr.setLocalRotation(turned);
  });
}

void OpponentPoses::layReaction() {
  const engine::AnimationClip* clip = clipOf(current_);
  if (!clip) return;
  if (clip != boundClip_) {
    boundClip_ = clip;
    bound_.clear();
    for (const engine::AnimationTrack& track : clip->tracks)
      bound_.emplace_back(track.path.empty() ? &object() : object().findChild(track.path));
  }
  const float t = std::clamp(time_, 0.0f, clip->length);
  layTracks(*clip, bound_, [&](const engine::AnimationTrack& track, engine::Transform& tr) {
    if (track.property == engine::AnimatedProperty::LocalPosition) {
      tr.setLocalPosition(glm::mix(tr.localPosition(), track.sampleVector(t), weight_));
      return;
    }
    // Reactions turn from the pose drawn so far (the stance), about its joints.
    const engine::Quat base = tr.localRotation();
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
  for (int i = 0; i < 32 && glm::normalize(candidate) != saved; ++i) {
    const float step = static_cast<float>(i / 2 + 1) * std::numeric_limits<float>::epsilon() * 0.5f;
    candidate = saved * (i % 2 == 0 ? 1.0f + step : 1.0f - step);
  }
  t.setLocalRotation(candidate);
}

}  // namespace

void OpponentPoses::restore() {
  for (const Saved& s : saved_) {
    if (engine::Object* o = s.object.get()) {
      o->transform().setLocalPosition(s.position);
      setExactLocalRotation(o->transform(), s.rotation);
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

void OpponentPoses::OnDisable() {
  restore();
  showBody();
}

}  // namespace game

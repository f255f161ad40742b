/*
 * Steps a state machine and writes the resulting clip's pose onto the object and its descendants.
 * Update picks the state from the parameters, advances the time and then calls apply, which binds
 * track paths to objects when the clip changes and samples the tracks. States are held by name and
 * looked up when needed, so the controller can be replaced between frames. bound_ and pivotBases_
 * run parallel to the bound clip's tracks, while rests_ outlives clip changes.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_COMPONENT(Animator)

const AnimatorState* Animator::state() const {
  const AnimatorController* c = controller.get();
  return c ? c->findState(state_) : nullptr;
}

const AnimationClip* Animator::currentClip() const {
  const AnimatorState* s = state();
  if (!s) return nullptr;
  // An override entry holding null counts as no override, and the state's own clip is used.
  if (auto it = overrides_.find(s->clipName); it != overrides_.end() && it->second) return it->second.get();
  return s->clip.get();
}

float Animator::currentStateLength() const {
  const AnimatorState* s = state();
  const AnimationClip* clip = currentClip();
  if (!s || !clip) return 0.0f;
  // A state played backwards takes as long as one played forwards: length 3 at speed -2 gives 1.5
  // seconds. Speed 0 would divide by zero, so the plain clip length is returned.
  const float stateSpeed = std::abs(s->speed);
  return stateSpeed > 0.0f ? clip->length / stateSpeed : clip->length;
}

void Animator::enter(const std::string& stateName) {
  state_ = stateName;
  time_ = 0.0f;
}

bool Animator::play(const std::string& stateName) {
  const AnimatorController* c = controller.get();
  if (!c || !c->findState(stateName)) {
    log::warning("animator on " + object().name() + ": no state named \"" + stateName + "\"");
    return false;
  }
  // Playing the state that is already current restarts it from time zero.
  enter(stateName);
  return true;
}

void Animator::setInteger(const std::string& parameter, int value) { parameters_[parameter] = value; }

int Animator::getInteger(const std::string& parameter) const {
  // A value set on this animator hides the controller's default, which itself comes before 0.
  if (auto it = parameters_.find(parameter); it != parameters_.end()) return it->second;
  if (const AnimatorController* c = controller.get()) {
    if (auto it = c->parameters.find(parameter); it != c->parameters.end()) return it->second;
  }
  return 0;
}

void Animator::setClipOverride(const std::string& clipName, std::shared_ptr<AnimationClip> clip) {
  overrides_[clipName] = std::move(clip);
}

void Animator::OnEnable() {
  const AnimatorController* c = controller.get();
  // Parameters set earlier are kept, so a transition may leave the default state again on the next
  // Update.
  enter(c ? c->defaultState : std::string());
}

void Animator::Update() {
  const AnimatorController* c = controller.get();
  if (!c) return;
  // Recovers when the current name has no state in the controller, for instance when the
  // controller was assigned after OnEnable.
  if (!state()) enter(c->defaultState);
  for (const AnimatorTransition& t : c->transitions) {
    // Excluding t.to == state_ stops a "*" transition from restarting its target each frame while
    // the parameter still matches. The first match in list order wins, and at most one is taken
    // per Update.
    if ((t.from == "*" || t.from == state_) && t.to != state_ && getInteger(t.parameter) == t.equals) {
      enter(t.to);
      break;
    }
  }
  // Read after the transitions, so the new state's speed and clip apply from this frame on.
  const AnimatorState* s = state();
  const AnimationClip* clip = currentClip();
  time_ += engine().time().deltaTime() * speed * (s ? s->speed : 1.0f);
  if (s && clip && !clip->loop && !s->next.empty() && time_ >= clip->length) {
    // The overshoot is dropped: with length 1.0 and time 1.02, the next state starts at 0, and
    // apply shows it in this same frame.
    enter(s->next);
  }
  apply();
}

const Animator::Rest& Animator::restOf(Object& target) {
  // An object already recorded keeps its first pose. The returned reference points into rests_, so
  // a call that adds another object can invalidate it.
  for (const Rest& rest : rests_)
    if (rest.object.get() == &target) return rest;
  rests_.push_back({Ref<Object>(&target), target.transform().localPosition(), target.transform().localRotation()});
  return rests_.back();
}

void Animator::apply() {
  const AnimationClip* clip = currentClip();
  if (!clip) return;
  if (clip != boundClip_) {
    boundClip_ = clip;
    bound_.clear();
    for (const AnimationTrack& track : clip->tracks) {
      Object* target = track.path.empty() ? &object() : object().findChild(track.path);
      if (!target)
        log::warning("animation " + clip->name + ": " + object().name() + " has no child \"" + track.path + "\"");
      // A missing child still gets an entry, which keeps bound_ aligned with the track indices.
      bound_.emplace_back(target);
      // Before this clip writes: a later clip's pivot needs the pose nothing had moved yet.
      if (target) restOf(*target);
    }
    pivotBases_.assign(clip->tracks.size(), PivotBase{});
    for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
      if (!clip->tracks[i].pivot || !bound_[i]) continue;
      const Rest& rest = restOf(*bound_[i]);
      pivotBases_[i].restPosition = rest.position;
      pivotBases_[i].restRotation = rest.rotation;
      for (std::size_t j = 0; j < clip->tracks.size(); ++j) {
        // There is no break, so the last position track of the object is chosen, the same one
        // whose write stands after the loop over tracks below.
        if (clip->tracks[j].property == AnimatedProperty::LocalPosition && bound_[j].get() == bound_[i].get())
          pivotBases_[i].positionTrack = static_cast<int>(j);
      }
    }
  }
  float t = time_;
  if (clip->length > 0.0f) {
    // The second fmod wraps negative times, as from a negative speed: with length 2, time -0.5
    // becomes 1.5.
    t = clip->loop ? std::fmod(std::fmod(t, clip->length) + clip->length, clip->length)
                   : std::clamp(t, 0.0f, clip->length);
  }
  for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
    Object* target = bound_[i].get();
    if (!target) continue;
    const AnimationTrack& track = clip->tracks[i];
    switch (track.property) {
      case AnimatedProperty::LocalPosition:
        target->transform().setLocalPosition(track.sampleVector(t));
        break;
      case AnimatedProperty::LocalEulerAngles:
        target->transform().setLocalRotation(track.sampleRotation(t));
        break;
      case AnimatedProperty::LocalScale:
        target->transform().setLocalScale(track.sampleVector(t));
        break;
    }
  }
  // After every track, so that a position track of the same object is the base the pivot moves.
  for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
    const AnimationTrack& track = clip->tracks[i];
    Object* target = bound_[i].get();
    if (!track.pivot || !target) continue;
    const PivotBase& base = pivotBases_[i];
    // Starts from the sampled or rest position, not the transform's current one, which may already
    // hold last frame's pivot shift and would drift.
    const Vec3 from = base.positionTrack >= 0
                          ? clip->tracks[static_cast<std::size_t>(base.positionTrack)].sampleVector(t)
                          : base.restPosition;
    const Quat rotation = target->transform().localRotation();
    // Solves for the position that leaves the pivot point where the rest rotation puts it. With
    // from at the origin, pivot (1, 0, 0), no rest rotation and a turn carrying the pivot to (0,
    // 1, 0), the position is (1, -1, 0), and adding the turned pivot gives (1, 0, 0) again.
    target->transform().setLocalPosition(from + base.restRotation * *track.pivot - rotation * *track.pivot);
  }
}

}  // namespace engine

/*
 * Keeps the running tweens in start order and moves each one per advance: add the delta, derive
 * progress, ease it, blend the colours, then call back. Ids count up and are not reused, so an id
 * still finds its tween, or nothing, after callbacks have changed the vector.
 */
#include "services/tween/Tweener.h"

#include <algorithm>

namespace services {

namespace {
nlohmann::json toJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
}  // namespace

TweenId Tweener::tweenColor(ColorTween tween) {
  const TweenId id = ++lastId_;
  if (log_) {
    log_->record(CallKind::Call, "tween", "tweenColor",
                 {{"id", id},
                  {"from", toJson(tween.from)},
                  {"to", toJson(tween.to)},
                  {"seconds", tween.seconds},
                  {"loop", tween.loop}});
  }
  tweens_.push_back({id, std::move(tween), 0.0});
  return id;
}

void Tweener::cancel(TweenId id) {
  std::erase_if(tweens_, [id](const Running& r) { return r.id == id; });
}

bool Tweener::isRunning(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [id](const Running& r) { return r.id == id; });
}

void Tweener::advance(double scaledDeltaSeconds) {
  // Callbacks may start or cancel tweens: walk the ids present now, look each one up again.
  std::vector<TweenId> ids;
  // A tween started by a callback is not in this list, so it first moves on the next advance.
  for (const Running& r : tweens_) ids.push_back(r.id);
  for (TweenId id : ids) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [id](const Running& r) { return r.id == id; });
    if (it == tweens_.end()) continue;
    if (it->tween.ownerAlive && !it->tween.ownerAlive()) {
      tweens_.erase(it);
      continue;
    }
    it->elapsed += std::max(0.0, scaledDeltaSeconds);
    // A zero or negative length becomes 0, which finishes at once even for a loop and keeps the
    // divisions below away from zero.
    const double seconds = std::max(it->tween.seconds, 0.0);
    bool finished = seconds <= 0.0 || it->elapsed >= seconds;
    if (finished && it->tween.loop && seconds > 0.0) {
      // A loop keeps its overshoot: 2.5 s elapsed on a 1 s tween drops two whole rounds and goes
      // on from 0.5 s.
      it->elapsed -= seconds * static_cast<double>(static_cast<long long>(it->elapsed / seconds));
      finished = false;
    }
    const float progress = finished ? 1.0f : static_cast<float>(it->elapsed / seconds);
    const Color value = lerp(it->tween.from, it->tween.to, ease(it->tween.ease, progress));
    // Copied out because a callback may start or cancel tweens, which can invalidate `it`. The
    // copy of onComplete also still runs if the last onUpdate cancels this id.
    std::function<void(const Color&)> onUpdate = it->tween.onUpdate;
    std::function<void()> onComplete = finished ? it->tween.onComplete : nullptr;
    if (finished) {
      // Erased before the callbacks run, so isRunning already says false inside them.
      tweens_.erase(it);
      if (log_) log_->record(CallKind::Callback, "tween", "completed", {{"id", id}});
    }
    if (onUpdate) onUpdate(value);
    if (onComplete) onComplete();
  }
}

}  // namespace services

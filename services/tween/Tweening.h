#pragma once
// The value-tweening facility: a colour moved from one value to another over a time, with an
// easing curve, calling back with the current value on every update. Tweens run in scaled game
// time (a time scale of 0 holds them), several at once, each on its own; nothing cancels a tween
// but `cancel` or the end of the scene object it runs on.

#include <cstdint>
#include <functional>

#include "services/tween/Color.h"
#include "services/tween/Easing.h"

namespace services {

using TweenId = std::uint64_t;

struct ColorTween {
  Color from;
  Color to;
  double seconds = 1.0;
  Ease ease = Ease::OutExpo;
  bool loop = false;
  std::function<void(const Color&)> onUpdate;  // every frame the tween runs, the last with `to`
  std::function<void()> onComplete;
  // The scene object the tween runs on; once this says false the tween ends without a call.
  std::function<bool()> ownerAlive;
};

class Tweening {
 public:
  virtual ~Tweening() = default;
  virtual TweenId tweenColor(ColorTween tween) = 0;
  virtual void cancel(TweenId id) = 0;
  virtual bool isRunning(TweenId id) const = 0;
};

}  // namespace services

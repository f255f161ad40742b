#pragma once
// The tweening facility itself (no sandbox needed: it is ours). `advance` is called once per frame
// from the services' pump with the frame's scaled delta; updates run there, in start order, so of
// two tweens on one property the later-started one writes last.

#include <vector>

#include "services/core/CallLog.h"
#include "services/tween/Tweening.h"

namespace services {

class Tweener final : public Tweening {
 public:
  // Starts and completions are recorded when a log is given; per-frame updates never are.
  explicit Tweener(CallLog* log = nullptr) : log_(log) {}

  TweenId tweenColor(ColorTween tween) override;
  void cancel(TweenId id) override;
  bool isRunning(TweenId id) const override;
  std::size_t running() const { return tweens_.size(); }

  void advance(double scaledDeltaSeconds);

 private:
  struct Running {
    TweenId id;
    ColorTween tween;
    double elapsed = 0.0;
  };

  CallLog* log_;
  std::vector<Running> tweens_;
  TweenId lastId_ = 0;
};

}  // namespace services

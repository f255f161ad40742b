/*
 * Start builds a list of animators parallel to the targets, and one endless routine draws an index
 * from it for each pop, so a new pop begins only after the previous one has ended.
 */
#include "game/props/WhackAMole.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Animator.h"

namespace game {

ENGINE_COMPONENT(WhackAMole)

void WhackAMole::Start() {
  animators.clear();
  // A missing target still gets a null entry; if that entry is drawn, nothing plays or is counted
  // and the wait is zero.
  for (const auto& target : gameObjects)
    animators.emplace_back(target ? target->getComponent<engine::Animator>() : nullptr);
  if (animators.empty()) {
    engine::log::warning("WhackAMole on \"" + object().name() + "\": no targets; nothing pops");
    return;
  }
  startRoutine(popRoutine());
}

engine::Routine WhackAMole::popRoutine() {
  for (;;) {
    co_await engine::WaitSeconds{engine().random().range(minInterval, maxInterval)};
    const int index = engine().random().range(0, static_cast<int>(animators.size()));
    engine::Animator* animator = animators[index].get();
    float length = 0.0f;
    if (animator) {
      animator->play("whackamole");
      length = animator->currentStateLength();
      ++pops_;
    }
    co_await engine::WaitSeconds{length};
    // Read again through the reference, because the animator may have been destroyed during the
    // wait.
    if (animator = animators[index].get(); animator) {
      animator->setEnabled(false);
      animator->setEnabled(true);
    }
  }
}

}  // namespace game

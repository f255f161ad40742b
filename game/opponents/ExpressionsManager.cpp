/*
 * Swaps face objects through SetExpression, which remembers its pick in `currentExpression` and
 * hides it before the next one is shown. Start, the two named operations and the idle routine all
 * go through it, so they share that one remembered object.
 */
#include "game/opponents/ExpressionsManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace game {

ENGINE_COMPONENT(ExpressionsManager)

void ExpressionsManager::fields(engine::Fields& f) {
  f("showOnAwake", showOnAwake);
  f("idleExpressions", idleExpressions);
  f("painExpressions", painExpressions);
  f("deadExpressions", deadExpressions);
}

void ExpressionsManager::operations(engine::Operations<ExpressionsManager>& ops) {
  ops.add("ShowGrabingExpression", &ExpressionsManager::ShowGrabingExpression);
  ops.add("ShowDeadExpression", &ExpressionsManager::ShowDeadExpression);
}

void ExpressionsManager::Start() {
  if (showOnAwake) SetExpression(idleExpressions);
}

void ExpressionsManager::SetExpression(const ExpressionSet& expressionType) {
  // Hidden before the choice is made, so the old face goes even when the set is empty or the
  // picked entry is null.
  if (currentExpression) currentExpression->setActive(false);
  if (expressionType.empty()) {
    // A face authored without this set: nothing to show, and nothing stays shown by mistake.
    engine::log::warning("ExpressionsManager on \"" + object().name() + "\": an expression set is empty");
    currentExpression = nullptr;
    return;
  }
  // The index must stay below the size: a set of three uses 0 to 2. The empty set has already
  // returned above.
  const int index = engine().random().range(0, static_cast<int>(expressionType.size()));
  currentExpression = expressionType[static_cast<std::size_t>(index)];
  if (currentExpression) currentExpression->setActive(true);
}

// Shows an idle face one second after it starts and hides the current face two seconds later. The
// reference is kept after hiding, and the next SetExpression simply deactivates that object again.
engine::Routine ExpressionsManager::ExpressingIdle() {
  co_await engine::WaitSeconds{1.0f};
  SetExpression(idleExpressions);
  co_await engine::WaitSeconds{2.0f};
  if (currentExpression) currentExpression->setActive(false);
}

}  // namespace game

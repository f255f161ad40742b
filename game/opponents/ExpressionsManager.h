#pragma once
// An enemy's face: shows exactly one expression object at a time, picked at random from the idle,
// pain or dead set. The enemy makes its own copy of a face template at set-up; the arm switches to
// the pain set when it grabs the enemy and to the dead set when it lets go.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Object;
}

namespace game {

class ExpressionsManager : public engine::Component {
 public:
  using ExpressionSet = std::vector<engine::Ref<engine::Object>>;

  bool showOnAwake = true;
  ExpressionSet idleExpressions;
  ExpressionSet painExpressions;
  ExpressionSet deadExpressions;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<ExpressionsManager>& ops);

  void Start() override;

  // Hides the expression shown last and shows a random one of the set (every used set holds one or more).
  void SetExpression(const ExpressionSet& expressionType);
  void ShowGrabingExpression() { SetExpression(painExpressions); }
  void ShowDeadExpression() { SetExpression(deadExpressions); }
  engine::Routine ExpressingIdle();

  engine::Object* shown() const { return currentExpression.get(); }

 private:
  engine::Ref<engine::Object> currentExpression;
};

}  // namespace game

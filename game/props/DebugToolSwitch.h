#pragma once
// A debug-menu switch for a developer tool: `Toggle()` switches the component named `component` on
// `target` on or off and shows the state in `label` ("<caption>: on" / "<caption>: off").
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class DebugToolSwitch : public engine::Component {
 public:
  engine::Ref<engine::Object> target;
  std::string component;
  std::string caption;
  engine::Ref<engine::Text> label;

  void fields(engine::Fields& f) override {
    f("target", target);
    f("component", component);
    f("caption", caption);
    f("label", label);
  }
  static void operations(engine::Operations<DebugToolSwitch>& ops);

  void Start() override;
  void Toggle();

 private:
  engine::Component* tool() const;
  void showState();
};

}  // namespace game

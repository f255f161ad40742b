#pragma once
// The small wait-then-confirm rating panel: "loading" first, "OK" once `timer` has run out
// (counted down at 1.2 per real second, so about 0.83 s with the default). Game time is held at
// time scale 0 every frame while the panel is open, whatever else restarts it; OK restarts it.
#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace plugin {

class IOSRateMenuSupportManager : public engine::Component {
 public:
  engine::Ref<engine::Text> txt_Loading;
  engine::Ref<engine::Text> txt_Ok;
  float timer = 1.0f;

  void okButtonCLicked();

  void Start() override;
  void Update() override;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<IOSRateMenuSupportManager>& ops);
};

}  // namespace plugin

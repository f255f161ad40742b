#pragma once
// Takes a loading overlay away: destroyMe() destroys the top-most object of the hierarchy that
// holds this component (bound to an overlay's button or called when its animation ends).
#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace plugin {

class InAppLoadingMenu : public engine::Component {
 public:
  void destroyMe();

  static void operations(engine::Operations<InAppLoadingMenu>& ops);
};

}  // namespace plugin

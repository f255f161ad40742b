/*
 * Makes destroyMe callable by name and destroys from the root, so parents and siblings of this
 * object go too.
 */
#include "plugin/ads/InAppLoadingMenu.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace plugin {

ENGINE_COMPONENT(InAppLoadingMenu)

void InAppLoadingMenu::operations(engine::Operations<InAppLoadingMenu>& ops) {
  ops.add("destroyMe", &InAppLoadingMenu::destroyMe);
}

void InAppLoadingMenu::destroyMe() { engine::destroy(object().root()); }

}  // namespace plugin

/*
 * Looks the autoplay component's type up by name, sets the enabled state on the ones found in the
 * world, and creates one on a lasting object when switching on finds none.
 */
#include "app/core/Autoplay.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace app {

bool switchAutoplay(engine::Engine& engine, bool on) {
  const engine::ComponentType* type = engine::ComponentRegistry::instance().find(kAutoplayComponent);
  if (!type) return false;
  int found = 0;
  engine.world().forEachObject([&](engine::Object& o) {
    if (engine::Component* bot = o.getComponent(kAutoplayComponent)) {
      bot->setEnabled(on);
      ++found;
    }
  });
  // Switching off with none found still returns true.
  if (on && found == 0) {
    engine::Object& holder = engine.world().createObject(kAutoplayComponent);
    holder.setSurvivesSceneLoads(true);
    holder.addComponent(*type);
  }
  return true;
}

}  // namespace app

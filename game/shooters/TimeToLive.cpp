/*
 * Start schedules DestroyGO by name for LifeTime seconds later, and that call destroys the whole
 * object, not just this component.
 */
#include "game/shooters/TimeToLive.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(TimeToLive)

void TimeToLive::operations(engine::Operations<TimeToLive>& ops) { ops.add("DestroyGO", &TimeToLive::DestroyGO); }

void TimeToLive::Start() { invoke("DestroyGO", LifeTime); }

void TimeToLive::DestroyGO() { engine::destroy(object()); }

}  // namespace game

#include "game/shooters/TimeToLive.h"

#include "engine/core/Bindings.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(TimeToLive)

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<TimeToLive> kDestroyGO{"DestroyGO"};
}  // namespace

void TimeToLive::operations(engine::Operations<TimeToLive>& ops) { ops.add("DestroyGO", &TimeToLive::DestroyGO); }

void TimeToLive::Start() { invoke(kDestroyGO, LifeTime); }

void TimeToLive::DestroyGO() { engine::destroy(object()); }

}  // namespace game

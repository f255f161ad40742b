/*
 * Applies the engine's component macro to ContactRecorder within the physics_test namespace.
 */
#include "SceneFixture.h"
#include "engine/core/ComponentType.h"

namespace physics_test {
ENGINE_COMPONENT(ContactRecorder)
}

/*
 * Registers the component type; its methods are defined in the header.
 */
#include "plugin/analytics/AnalyticsManager.h"

#include "engine/core/ComponentType.h"

namespace plugin {

ENGINE_COMPONENT(AnalyticsManager)

}  // namespace plugin

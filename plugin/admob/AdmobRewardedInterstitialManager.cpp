/*
 * Registers the component type; its single-instance behaviour comes from the base class.
 */
#include "plugin/admob/AdmobRewardedInterstitialManager.h"

#include "engine/core/ComponentType.h"

namespace plugin {

ENGINE_COMPONENT(AdmobRewardedInterstitialManager)

}  // namespace plugin

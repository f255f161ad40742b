/*
 * Turns device settings into JSON text and logs it; the free function does the work, and SaveJson
 * passes on its argument rather than the component's own deviceSettings.
 */
#include "plugin/analytics/AdsSettings.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "plugin/analytics/DeviceSettingsDocument.h"

namespace plugin {

ENGINE_COMPONENT(AdsSettings)

std::string saveDeviceSettingsJson(const DeviceSettings& settings) {
  DeviceSettingsJson document = toDocument(settings);
  const std::string text = recordText(document);
  engine::log::info("Json String: " + text + "\n ============= Json Ends here ==============");
  return text;
}

std::string AdsSettings::SaveJson(const DeviceSettings& settings) { return saveDeviceSettingsJson(settings); }

}  // namespace plugin

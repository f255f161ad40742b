// Fuzz target: device-settings and low-end-model documents as a server might send them.
// A document either reads, and then its authoring form reads back as the same settings, or it is
// refused with a message. Nothing may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/analytics/DeviceSettingsDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (std::optional<plugin::DeviceSettings> settings = plugin::readDeviceSettingsDocument(text, error)) {
    plugin::DeviceSettingsJson document = plugin::toDocument(*settings);
    const std::string written = plugin::recordText(document);
    std::string again;
    std::optional<plugin::DeviceSettings> reread = plugin::readDeviceSettingsDocument(written, again);
    if (!reread || plugin::recordText(*reread) != plugin::recordText(*settings)) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  error.clear();
  if (!plugin::readLowEndDevicesDocument(text, error) && error.empty()) std::abort();
  return 0;
}

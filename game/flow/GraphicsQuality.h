#pragma once
// What the device can afford to draw. The setting "render.shadows" is "on", "off" or "auto" (the
// default): auto draws the light's shadows unless the device grading found a low-end device.
namespace engine {
class Engine;
}

namespace game {

enum class ShadowSetting { Auto, On, Off };

// True when shadows are drawn for this setting on a device graded low-end or not.
bool shadowsWanted(ShadowSetting setting, bool lowEndDevice);

// Reads the setting (an unknown value is logged once per engine and read as auto) and tells the renderer;
// nothing happens without one (headless runs).
void applyGraphicsQuality(engine::Engine& engine);

}  // namespace game

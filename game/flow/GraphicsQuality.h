#pragma once
// What the device can afford to draw. The settings "render.shadows" and "render.antialiasing" are
// each "on", "off" or "auto" (the default): auto draws the light's shadows unless the device grading
// found a low-end device, and smooths the scene's edges (4 samples a pixel) unless the device is
// graded low-end or its GL makes samples dear (a software rasteriser, a browser's WebGL).
namespace engine {
class Engine;
}

namespace game {

enum class ShadowSetting { Auto, On, Off };
// The same three answers serve every quality switch.
using QualitySetting = ShadowSetting;

// Samples a pixel when anti-aliasing is on.
constexpr int kAntialiasSamples = 4;

// True when shadows are drawn for this setting on a device graded low-end or not.
bool shadowsWanted(ShadowSetting setting, bool lowEndDevice);
// Samples a pixel for the scene (0: none) for this setting on a device graded low-end or not, whose
// GL makes extra samples dear or not.
int antialiasSamplesWanted(QualitySetting setting, bool lowEndDevice, bool samplesCostly);

// Reads the settings (an unknown value is logged once per engine and read as auto) and tells the renderer;
// nothing happens without one (headless runs).
void applyGraphicsQuality(engine::Engine& engine);

}  // namespace game

/*
 * Turns two text settings and the device grading into renderer switches. Each setting is parsed to
 * on, off or auto; an explicit choice wins, and auto is decided by the hardware flags before the
 * result goes to the render system.
 */
#include "game/flow/GraphicsQuality.h"

#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/RenderSystem.h"
#include "plugin/constants/AdConstants.h"

namespace game {

namespace {

// Which odd values this engine has named already, so a level start does not repeat the warning.
struct QualityWarnings {
  // Holds setting keys, not values, so a second odd value under the same key stays silent.
  std::set<std::string> told;
};

QualitySetting readSetting(engine::Engine& engine, const std::string& key) {
  const std::string value = engine.settings().get<std::string>(key, "auto");
  if (value == "on") return QualitySetting::On;
  if (value == "off") return QualitySetting::Off;
  // The insert comes last in the condition, so a key is recorded only when its value is odd.
  if (value != "auto" && engine::stateOf<QualityWarnings>(engine).told.insert(key).second)
    engine::log::warning("setting " + key + " is \"" + value + "\"; expected on, off or auto: auto used");
  return QualitySetting::Auto;
}

}  // namespace

bool shadowsWanted(ShadowSetting setting, bool lowEndDevice) {
  switch (setting) {
    case ShadowSetting::On:
      return true;
    case ShadowSetting::Off:
      return false;
    case ShadowSetting::Auto:
      break;
  }
  return !lowEndDevice;
}

int antialiasSamplesWanted(QualitySetting setting, bool lowEndDevice, bool samplesCostly) {
  // Costly samples count as a low-end device here, which matters only for auto: "on" still gives 4
  // samples on such a device.
  return shadowsWanted(setting, lowEndDevice || samplesCostly) ? kAntialiasSamples : 0;
}

void applyGraphicsQuality(engine::Engine& engine) {
  engine::RenderSystem* render = engine.system<engine::RenderSystem>();
  if (!render || !render->active()) return;
  const bool lowEnd = plugin::AdConstants::of(engine).isLowEndDevice;
  render->setShadowsEnabled(shadowsWanted(readSetting(engine, "render.shadows"), lowEnd));
  render->setMultisample(
      antialiasSamplesWanted(readSetting(engine, "render.antialiasing"), lowEnd, render->samplesCostly()));
}

}  // namespace game

#include "game/flow/GraphicsQuality.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/RenderSystem.h"
#include "plugin/constants/AdConstants.h"

namespace game {

namespace {
// Whether this engine has already said that its setting is unknown.
struct ShadowSettingWarning {
  bool told = false;
};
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

void applyGraphicsQuality(engine::Engine& engine) {
  engine::RenderSystem* render = engine.system<engine::RenderSystem>();
  if (!render || !render->active()) return;
  const std::string value = engine.settings().get<std::string>("render.shadows", "auto");
  ShadowSetting setting = ShadowSetting::Auto;
  if (value == "on") {
    setting = ShadowSetting::On;
  } else if (value == "off") {
    setting = ShadowSetting::Off;
  } else if (value != "auto") {
    bool& told = engine::stateOf<ShadowSettingWarning>(engine).told;
    if (!told) engine::log::warning("setting render.shadows is \"" + value + "\"; expected on, off or auto: auto used");
    told = true;
  }
  render->setShadowsEnabled(shadowsWanted(setting, plugin::AdConstants::of(engine).isLowEndDevice));
}

}  // namespace game

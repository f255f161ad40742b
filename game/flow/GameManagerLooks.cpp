// GameManager: material colours and their tweens, alerts, and the hidden debug entry.
#include <cctype>

#include "engine/core/Bindings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/flow/AlertMessage.h"
#include "game/flow/GameManager.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/tween/Tweening.h"

namespace game {

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<GameManager> kResetDebugVarible{"ResetDebugVarible"};
}  // namespace

namespace {
constexpr double kTweenSeconds = 2.0;
// The running sum has to equal this exactly; a sum that steps past it opens nothing.
constexpr int kDebugSum = 11;
constexpr float kDebugResetSeconds = 3.0f;

services::Color toService(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }
engine::Color fromService(const services::Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void GameManager::SetMatrialValue(engine::Material* material, const std::string& varibleName,
                                  const engine::Color& val) {
  if (!material) {
    engine::log::warning("NO Such Varible Found!");
    return;
  }
  material->setColor(varibleName, val);
}

engine::Color GameManager::GetMatrialValue(engine::Material* material, const std::string& varibleName) const {
  // A null material and an unset property give the same fallback colour, so a tween has a starting
  // value either way.
  if (!material) return engine::Color(1.0f);
  return material->getColor(varibleName, engine::Color(1.0f));
}

void GameManager::SetMatrialValueOvertime(engine::Material* material, const std::string& varibleName,
                                          const engine::Color& val) {
  // Read before any write, since the tween needs the colour the material has now as its starting
  // point.
  const engine::Color start = GetMatrialValue(material, varibleName);
  plugin::ServiceHub* hub = peerIfAny(plugin::roles::kPlatformServices);
  if (!hub) {
    engine::log::warning("no tweening facility: " + varibleName + " set at once");
    SetMatrialValue(material, varibleName, val);
    return;
  }
  // The callbacks hold a Ref instead of `this`, so an update that arrives after the manager is
  // gone finds null and writes nothing.
  engine::Ref<GameManager> self = this;
  services::ColorTween tween;
  tween.from = toService(start);
  tween.to = toService(val);
  tween.seconds = kTweenSeconds;
  tween.ease = services::Ease::OutExpo;
  tween.loop = false;
  tween.onUpdate = [self, material, varibleName](const services::Color& value) {
    if (GameManager* manager = self.get()) manager->SetMatrialValue(material, varibleName, fromService(value));
  };
  // The material may belong to the scene (the floor): the tween ends with the manager's scene.
  tween.ownerAlive = [self] { return static_cast<bool>(self); };
  hub->tweening().tweenColor(std::move(tween));
}

void GameManager::ShowAlertMessage(engine::Engine& engine, const std::string& message) {
  GameManager* manager = shared(engine).instance.get();
  if (!manager || !manager->alertMessage) {
    engine::log::warning("alert \"" + message + "\" not shown: no game manager or alert template");
    return;
  }
  std::string upper = message;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes outside ASCII have where char is signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  AlertMessage& alertTemplate = *manager->alertMessage;
  // The text goes into the template before it is instantiated, so the new alert starts with it;
  // the template keeps this text until the next alert overwrites it.
  alertTemplate.messageText = upper;
  manager->engine().templates().instantiate(alertTemplate.object(), manager->canvas.get());
}

void GameManager::DebugCondition(int value) {
  debugCondition = value;
  // The value lasts a limited time: ResetDebugVarible is scheduled to return it to 0 after
  // kDebugResetSeconds.
  invoke(kResetDebugVarible, kDebugResetSeconds);
}

void GameManager::DebugInput(int x) {
  // Adds to what earlier inputs left. From 0, inputs 5 and 6 give 11 and open the menu, while 5
  // and 7 give 12 and do not.
  DebugCondition(debugCondition + x);
  if (debugCondition == kDebugSum) {
    if (DebugMenu) DebugMenu->setActive(true);
    isDebug = true;
  }
}

void GameManager::ResetDebugVarible() { debugCondition = 0; }

void GameManager::CloseDebugMenu() {
  if (DebugMenu) DebugMenu->setActive(false);
  isDebug = false;
}

}  // namespace game

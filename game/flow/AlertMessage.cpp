#include "game/flow/AlertMessage.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace game {

ENGINE_COMPONENT(AlertMessage)

void AlertMessage::fields(engine::Fields& f) {
  f("messageText", messageText);
  f("messageIcon", messageIcon);
  f("icon", icon);
  f("baseImg", baseImg);
  f("message", message);
  f("lifetime", lifetime);
}

void AlertMessage::operations(engine::Operations<AlertMessage>& ops) { ops.add("DestroyMe", &AlertMessage::DestroyMe); }

void AlertMessage::Start() {
  // What the player is told belongs in the trace (docs/trace.md, kind "alert").
  engine().trace().record("alert", {{"text", messageText}});
  if (message) message->text = messageText;
  if (icon) {
    if (messageIcon)
      icon->sprite = messageIcon;
    else
      icon->setEnabled(false);
  }
  if (lifetime > 0.0f) startRoutine(expire());
}

// Real seconds: an alert must leave even while game time stands still (connectivity dialog).
engine::Routine AlertMessage::expire() {
  co_await engine::WaitRealSeconds{lifetime};
  DestroyMe();
}

void AlertMessage::DestroyMe() { engine::destroy(object()); }

}  // namespace game

#pragma once
// A short on-screen alert made from the alert template under the game's canvas; it removes itself
// after `lifetime` seconds or when its own screen content calls DestroyMe.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
class Sprite;
}  // namespace engine

namespace game {

class AlertMessage : public engine::Component {
 public:
  std::string messageText;  // set on the template before each copy
  engine::AssetRef<engine::Sprite> messageIcon;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> baseImg;
  engine::Ref<engine::Text> message;
  float lifetime = 2.0f;  // seconds of real time; 0 keeps it until DestroyMe

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<AlertMessage>& ops);

  void Start() override;
  void DestroyMe();

 private:
  engine::Routine expire();
};

}  // namespace game

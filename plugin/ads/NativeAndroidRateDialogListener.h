#pragma once
// The star-rating dialog: the player picks one of the stars (named "0", "1", ... in order) and
// confirms. Four or five stars (index 3 or 4) start the in-app review on the live ad controller's
// rating component and record that the player has rated ("RATE_KEY" 0); a lower rating just closes.
// Game time stands still (time scale 0) from the dialog's first frame until it closes.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace plugin {

class NativeAndroidRateDialogListener : public engine::Component {
 public:
  engine::AssetRef<engine::Sprite> passiveStar;
  engine::AssetRef<engine::Sprite> activeStar;
  engine::Ref<engine::Text> title;
  std::vector<engine::Ref<engine::Image>> stars;
  engine::Ref<engine::Object> finalPanel;
  engine::Ref<engine::Button> rateButton;
  engine::Ref<engine::Button> exitButton;  // not used by the dialog itself
  int index = 1;

  // A star button: `star` is the star's object, whose name is its index.
  void starsClicked(engine::Object& star);
  // The same by the star object's name (what a bound button passes). A name that is not a whole
  // number is reported and changes nothing.
  void starsClickedByName(const std::string& starName);
  void rateInStoreClicked();
  void laterBtnClicked();

  void Start() override;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<NativeAndroidRateDialogListener>& ops);
  // The ad controller: a high rating goes on to its review prompt.
  static void roles(engine::Roles& needs);
};

}  // namespace plugin

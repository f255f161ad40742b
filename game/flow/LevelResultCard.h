#pragma once
// The short card between two levels: which level was cleared, how many enemies fell in it, and how
// far the run has come toward the next weapon offer. The game manager makes it from its template
// under the game's canvas when a level is completed and takes it away when the next level is built
// (1.5 s later), so it never outlives the pause it fills. It pops in over a fifth of a second of
// real time, so a slowed or stopped game clock does not hold it back.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

namespace game {

class LevelResultCard : public engine::Component {
 public:
  // What the card tells; `offerEvery` 0 means no offers come, `weaponsLeft` false that every
  // weapon is already the player's.
  struct Result {
    int level = 1;        // the displayed number of the level just cleared
    int defeats = 0;      // enemies that fell in it
    int towardOffer = 0;  // completed levels counted toward the next offer, 0..offerEvery
    int offerEvery = 0;   // levels between two weapon offers
    bool weaponsLeft = true;
  };

  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> defeats;
  engine::Ref<engine::Text> progressLabel;
  engine::Ref<engine::RectTransform> progressFill;  // its width is the share of the way done
  engine::Ref<engine::Object> progressBar;          // hidden when no offer can come
  float popSeconds = 0.2f;

  void fields(engine::Fields& f) override;

  void Show(const Result& result);
  void Update() override;

  // The texts for a result (kept apart so they can be checked without a scene).
  static std::string titleText(const Result& result);
  static std::string defeatsText(const Result& result);
  static std::string progressText(const Result& result);
  // The share of the bar filled: 0..1.
  static float progressShare(const Result& result);

 private:
  float shownFor_ = 0.0f;
};

}  // namespace game

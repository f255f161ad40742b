#pragma once
// The no-connection dialog: while it shows, game time stands still. Becoming active logs the
// analytics event "NoInternetConnection" and the line "noINTERNET", keeps the time scale in force in
// `orignalTime` and sets it to 0; becoming inactive puts `orignalTime` back. Showing an already
// shown dialog repeats nothing, so one outage reports once.
#include "engine/core/Component.h"

namespace game {

class InternetCheckDialogue : public engine::Component {
 public:
  float orignalTime = 1.0f;

  void fields(engine::Fields& f) override { f("orignalTime", orignalTime); }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game

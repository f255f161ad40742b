#pragma once
// The game needs a network: every 5 s of real time this asks the platform whether the device can
// reach one and shows `timeoutMenu` (the blocking no-connection dialog) while it cannot. Carrier data
// and a local network both count as connected. It lives for the whole run (its object survives
// scene loads), so place it on a root object with the dialog below it.
//
// Timing: the first check runs in Start; the wait is real time, so checks go on while game time
// stands still. One check routine at a time: `InternetCheckButton()` (also the dialog's retry
// control) stops the running one and starts a fresh one, which checks at once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game {

class InternetCheckScript : public engine::Component {
 public:
  static constexpr float kCheckSeconds = 5.0f;

  engine::RoutineHandle timeCoroutine;
  engine::Ref<engine::Object> timeoutMenu;

  void fields(engine::Fields& f) override { f("timeoutMenu", timeoutMenu); }
  static void operations(engine::Operations<InternetCheckScript>& ops);
  // The platform services: the reachability it checks.
  static void roles(engine::Roles& needs);

  void Start() override;
  void InternetCheckButton();

  // True when the platform reports a network (no platform services: assumed connected).
  bool connected();

 private:
  engine::Routine checkRoutine();
};

}  // namespace game

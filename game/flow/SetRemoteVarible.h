#pragma once
// Applies fetched remote values that belong to the game: the banner loop length into
// GameManager::shared(engine()).cb_adLoop and the app-open switch into the store key "showAppOpen". The scene
// connects remote entries' fetch notifications to these operations; the entry forms take the
// remote data entry itself and read the field of the expected type.
#include "engine/core/Component.h"

namespace game {

class SetRemoteVarible : public engine::Component {
 public:
  static void operations(engine::Operations<SetRemoteVarible>& ops);

  void SetLoopNo(int) {}
  void SetCBLoopNo(int number);
  void SetAppopenSwitch(bool on);

  template <class Entry>
  void SetLoopNo(const Entry&) {}
  template <class Entry>
  void SetCBLoopNo(const Entry& x) {
    SetCBLoopNo(static_cast<int>(x.DefaultValue_Number));
  }
  template <class Entry>
  void SetAppopenSwitch(const Entry& x) {
    SetAppopenSwitch(static_cast<bool>(x.DefaultValue_Boolean));
  }
};

}  // namespace game

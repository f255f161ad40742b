// Fuzz target: the level number typed into the debug menu, through the game manager's operation as
// the menu calls it. A number gives a level of the catalogue and counters the game can hold; anything
// else changes nothing. With LONGARM_LEVEL_NUMBER_EXHAUSTIVE=1 the first input also runs every
// whole number from -70000 to 70000 (the 16-bit range the menu takes and well past it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzGame.h"
#include "engine/core/Store.h"
#include "game/flow/GameManager.h"

namespace {

void typeLevel(engine::Engine& eng, const std::string& text) {
  engine::Store& store = eng.store();
  const int before = store.getInt("levleNo_UI", 1);
  eng.callOperation("GameManager.SetLevel", engine::OpArg(text));
  const int shown = store.getInt("levleNo_UI", 1);
  const int count = static_cast<int>(game::GameManager::shared(eng).instance->levels.size());
  if (shown != before && (shown < 1 || shown > count || store.getInt("levelNo", -1) != shown - 1)) std::abort();
  eng.frame();  // the replaced level goes at the end of the frame
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Engine& eng = fuzz::game(true).engine();
  // The start scene hands over to the play scene within its first seconds.
  for (int i = 0; i < 1200 && !game::GameManager::shared(eng).instance; ++i) eng.frame();
  if (!game::GameManager::shared(eng).instance) std::abort();
  static const bool exhaustive = [&eng] {
    const char* env = std::getenv("LONGARM_LEVEL_NUMBER_EXHAUSTIVE");
    if (!env || std::string(env) != "1") return false;
    for (int n = -70000; n <= 70000; ++n) typeLevel(eng, std::to_string(n));
    return true;
  }();
  (void)exhaustive;
  typeLevel(eng, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

#pragma once
// Whether a UI element is laid out where a player can use it: inside the screen's safe area, off
// every advert banner, and clear of the elements and scene objects named (a scene object counts by
// the screen points of itself and all its descendants, so a stickman's every bone).
#include <optional>
#include <string>
#include <vector>

namespace app {
class App;
}

namespace app::scenario {

// Nothing when the element is clear; else what is wrong, for the failure report.
std::optional<std::string> layoutProblem(App& app, const std::string& element, const std::vector<std::string>& others);

}  // namespace app::scenario

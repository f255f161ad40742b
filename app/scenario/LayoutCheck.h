#pragma once
// Whether a UI element is laid out where a player can use it: inside the screen's safe area, off
// every advert banner, and clear of the elements and scene objects named (a scene object counts by
// the screen points of itself and all its descendants, so a stickman's every bone); and whether a
// scene object shows where a UI element leaves room for it.
#include <optional>
#include <string>
#include <vector>

namespace app {
class App;
}

namespace app::scenario {

// Nothing when the element is clear; else what is wrong, for the failure report.
std::optional<std::string> layoutProblem(App& app, const std::string& element, const std::vector<std::string>& others);
// Whether a scene object is seen inside a UI element: it and each of its descendants in front of
// the camera and at a screen point inside the element's rectangle. Nothing when it is; else what is
// wrong.
std::optional<std::string> seenInProblem(App& app, const std::string& object, const std::string& element);

}  // namespace app::scenario

#pragma once
// Leaving a screen for another scene behind a loading bar: an asynchronous load with activation
// allowed, run as a routine of the screen that asked, which shows the load's progress every frame
// until the load is done. The live race shows it scaled by 112, the classic screens by 100.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/object.hpp"

namespace zb {

// The classic flow's menus, left for from the live mode selection and from the classic screens.
inline constexpr const char* kClassicMainMenuScene = "Main Menu";

class Slider;
struct SceneLoad;

namespace loading {

using ShowProgress = std::function<void(float progress)>;  // progress 0..1

// Starts the load (a scene missing from the index is an error line from the engine and shows
// nothing) and, as a routine of `owner`, calls `show` every frame until it is done.
std::shared_ptr<SceneLoad> loadScene(Component& owner, std::string_view scene, ShowProgress show);
std::shared_ptr<SceneLoad> loadScene(Component& owner, int buildIndex, ShowProgress show);

// The same after `seconds` of scaled time (the classic HUD's restart and menu).
void loadSceneAfter(Component& owner, float seconds, std::string scene, ShowProgress show);

// The classic bar: progress × 100 on `bar`, nothing when it is not set.
ShowProgress percentBar(const Ref<Slider>& bar);

}  // namespace loading
}  // namespace zb

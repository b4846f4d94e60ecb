#pragma once
// The loading transition every home screen uses to hand over to the next one: the loading
// panel's bar goes to its minimum and fills through the screen's per-frame refresh at 20 units
// per second of scaled time; once it reaches its maximum the target panel is activated, the
// screen's own panel deactivated, and the loading panel deactivated, in that order.

#include <string>

#include "platform/engine/object.hpp"

namespace zb {

class Slider;
class Text;

namespace loading {

inline constexpr float kFillPerSecond = 20;

// The per-frame refresh: the bar grows by kFillPerSecond times the scaled delta (the slider
// keeps it in range) and the label shows " " + the value truncated toward zero + " %".
void refresh(Slider* bar, Text* label, float scaledDelta);

// " 37 %" for 37.8.
std::string percentText(float value);

// True once the bar has reached its maximum; true without a bar, so nothing waits for ever.
bool full(const Ref<Slider>& bar);

// Starts the transition as a routine of `screen`, whose own panel is the object it sits on.
// activateLoading: whether this step also shows the loading panel (the home menu's Play shows
// it itself). Without a target nothing switches: an error line, and the loading panel is hidden
// again so the screen stays usable. Without a bar the switch happens at once, after an error line.
void start(Component& screen, const Ref<Slider>& bar, const Ref<GameObject>& loadingScreen,
           GameObject* target, bool activateLoading);

}  // namespace loading
}  // namespace zb

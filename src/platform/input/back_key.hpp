#pragma once
// The device back key (Escape, Android's back button, a gamepad's B) pressing a screen's own way
// back: a BackKey on a screen or dialog names the button that takes that screen back, and each
// press of the key clicks one of them, the one drawn on top among those a finger could reach
// now. So a dialog's NO answers before the screen beneath it, the pause screen before the
// race's pause button, and a button hidden, switched off or covered by a panel that has no
// BackKey of its own takes nothing: the key never reaches under what the child sees.
//
//   { "type": "BackKey", "button": "@/Canvas/QuitDialog/Box/NoButton" }

#include "platform/engine/object.hpp"
#include "platform/ui/button.hpp"

namespace zb {

class BackKey : public Component {
    ZB_COMPONENT(BackKey)
public:
    Ref<Button> button;

    static void reflect(TypeBuilder<BackKey>& t);

    // Clicks the topmost reachable button of the enabled BackKeys; false when none could take
    // the press. The riding controls call it once for each press of the back key.
    static bool pressTopmost(Engine& engine);
};

}  // namespace zb

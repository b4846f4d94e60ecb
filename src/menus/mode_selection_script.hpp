#pragma once
// Mode selection: career or ramp. The chosen mode is stored under "GameMode", where the race
// reads it, and the level selection panel of that mode opens through the loading transition.
// The third choice, classic, leaves for the classic flow's "Main Menu" the same way.

#include <vector>

#include "foundation/game_mode.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Slider;
class Text;

class ModeSelectionScript : public Component {
    ZB_COMPONENT(ModeSelectionScript)
public:
    Ref<Slider> loadingBar;
    Ref<Text> loadingText;
    GameMode gameMode = GameMode::career;
    Ref<GameObject> loadingScreen;
    Ref<GameObject> previousScreen;
    // Element 0: the career level selection panel; element 1: the ramp one.
    std::vector<Ref<GameObject>> levelSelection;

    static void reflect(TypeBuilder<ModeSelectionScript>& t);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void SelectMode(int modeIndex);
    void CareerMode();
    void RampMode();
    void ClassicMode();
    void Back();
    void DoLoadingAnimation(GameObject* gameObjectToActivate);

private:
    Routine openClassic();

    SceneRefs refs_{*this};
};

}  // namespace zb

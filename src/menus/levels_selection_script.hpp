#pragma once
// A level selection panel, one per mode. The first N level buttons are unlocked, N being the
// mode's stored unlocked count; the list scrolls to the first locked level and the highest
// unlocked one is highlighted. An unlocked level is stored under "level" and "GamePlay" loads
// once the loading bar is full; a locked one shows the lock notice for 2.5 s.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/game_mode.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Button;
class ScrollView;
class Slider;
class Text;

class LevelsSelectionScript : public Component {
    ZB_COMPONENT(LevelsSelectionScript)
public:
    static constexpr float kLockNoticeSeconds = 2.5f;
    static constexpr float kFocusSpeed = 1.5f;

    GameMode gameMode = GameMode::career;
    // Element i is level i + 1; its child 1 is the lock overlay; it carries a Shine and an Outline.
    std::vector<Ref<Button>> levelButton;
    Ref<Slider> loadingBar;
    Ref<Text> loadingText;
    int levelNum = 1;
    int unlocklevelNum = 0;
    Ref<GameObject> locklevelScreen;
    Ref<GameObject> previousScreen;
    Ref<GameObject> loadingScreen;
    Ref<ScrollView> MyScrollRect;

    static void reflect(TypeBuilder<LevelsSelectionScript>& t);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void Loadlevel(std::string levelName);
    void SelectlevelFun();
    void NextButtonFunction();
    void EnablelocklevelScreen();
    void DisablelocklevelScreen();
    void OkButtonClick();
    void BackButton();
    void Unlocklevelbutton();
    void DoLoadingAnimation(GameObject* gameObjectToActivate);

    // The unlocked-count key of this panel's mode.
    const char* unlockedKey() const;

private:
    Routine startLevel();
    void showUnlocked();

    SceneRefs refs_{*this};
};

// A level number as a level button passes it: decimal digits with an optional sign, blanks
// around allowed, within the int range.
std::optional<int> parseLevelNumber(std::string_view text);

}  // namespace zb

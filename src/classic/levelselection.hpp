#pragma once
// The classic level selection, third panel of "Main Menu": one button per level (its first
// child the newest-level highlight, its second the lock overlay), a dialog for locked levels,
// the chosen level's scene "Level" + n loaded behind a loading bar, Back to the vehicle
// selection, and Free ride: the chosen level in "Game Play", the scene that holds every level.
//
// The number of levels is the number of buttons. A stored "UnlockedLevel" or "Level" outside
// them is kept within them, so nothing past the list is shown or loaded.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/screen_support.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Button;
class Slider;

class Levelselection : public Component {
    ZB_COMPONENT(Levelselection)
public:
    static constexpr float kBackSeconds = 1;

    std::vector<Ref<Button>> levelButton;
    int levelNum = 1;
    int unlockLevelNum = 0;
    Ref<GameObject> lockDialog;
    Ref<GameObject> loading;
    Ref<Slider> loadingbar;
    bool check = false;
    Ref<GameObject> levelSelectionPanel;
    Ref<GameObject> levelSelectionScript;
    Ref<GameObject> VSPanel;
    Ref<GameObject> VSSScript;
    std::shared_ptr<AudioClip> click;

    static void reflect(TypeBuilder<Levelselection>& t);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void LoadLevel(std::string levelName);
    void selectlevel();
    void nextButtonFunction();
    void OkButtonClick();
    void BackButton();
    void WaitforBack();
    void unlocklevelbutton();
    // Rides the last level chosen (the stored "Level") in "Game Play".
    void FreeRide();

private:
    int levelCount() const { return int(levelButton.size()); }
    // The stored highest unlocked level, kept within the buttons.
    int readUnlocked();
    // A level number kept within the buttons; an error line names what was out of range.
    int withinLevels(int number, const char* what);
    void showLocks();
    void startLoad(const std::string& scene);

    SceneRefs refs_{*this};
};

}  // namespace zb

#include "menus/mode_selection_script.hpp"

#include "foundation/progress_keys.hpp"
#include "menus/loading_transition.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace zb {

void ModeSelectionScript::reflect(TypeBuilder<ModeSelectionScript>& t) {
    t.field("loadingBar", &ModeSelectionScript::loadingBar);
    t.field("loadingText", &ModeSelectionScript::loadingText);
    t.field("gameMode", &ModeSelectionScript::gameMode);
    t.field("loadingScreen", &ModeSelectionScript::loadingScreen);
    t.field("previousScreen", &ModeSelectionScript::previousScreen);
    t.field("levelSelection", &ModeSelectionScript::levelSelection);
    t.op("SelectMode", &ModeSelectionScript::SelectMode);
    t.op("CareerMode", &ModeSelectionScript::CareerMode);
    t.op("RampMode", &ModeSelectionScript::RampMode);
    t.op("Back", &ModeSelectionScript::Back);
    t.op("DoLoadingAnimation", &ModeSelectionScript::DoLoadingAnimation);
}

void ModeSelectionScript::onEnable() {
    designEvent(engine(), "UI_Navigation:Mode_Selection_Screen:Screen_Opened");
}

void ModeSelectionScript::onDisable() {
    designEvent(engine(), "UI_Navigation:Mode_Selection_Screen:Screen_Closed");
}

void ModeSelectionScript::onUpdate() {
    loading::refresh(refs_.need(loadingBar, "loadingBar"), refs_.need(loadingText, "loadingText"),
                     engine().time().deltaTime);
}

void ModeSelectionScript::SelectMode(int modeIndex) {
    if (modeIndex == 1)
        RampMode();
    else if (modeIndex == 0)
        CareerMode();
    else
        refs_.error("mode " + std::to_string(modeIndex) +
                    " has no level selection; it is stored, nothing opens");
    engine().prefs().setInt(keys::kGameMode, modeIndex);
    playClick(*this);
    designEvent(engine(), "UI_Navigation:LevelSelection_Screen:Mode" + std::to_string(modeIndex),
                0);
}

void ModeSelectionScript::CareerMode() {
    gameMode = GameMode::career;
    if (GameObject* panel = refs_.at(levelSelection, 0, "levelSelection"))
        DoLoadingAnimation(panel);
}

void ModeSelectionScript::RampMode() {
    gameMode = GameMode::ramp;
    if (GameObject* panel = refs_.at(levelSelection, 1, "levelSelection"))
        DoLoadingAnimation(panel);
}

void ModeSelectionScript::Back() {
    showInterstitial(engine());
    playClick(*this);
    DoLoadingAnimation(refs_.need(previousScreen, "previousScreen"));
}

void ModeSelectionScript::DoLoadingAnimation(GameObject* gameObjectToActivate) {
    loading::start(*this, loadingBar, loadingScreen, gameObjectToActivate, true);
}

}  // namespace zb

/*
 * Leads from the choice of a mode to what follows it. Career and ramp open a level panel in the
 * same scene through the shared loading transition, while classic waits on the same bar and then
 * loads a different scene. SelectMode is the route that also stores the index; CareerMode and
 * RampMode called on their own set just the gameMode field and start the transition. The waits
 * depend on onUpdate filling the bar, so this panel must stay active until they end.
 */
#include "menus/mode_selection_script.hpp"

#include "foundation/progress_keys.hpp"
#include "shared/scene_loading.hpp"
#include "menus/loading_transition.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/time.hpp"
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
    t.op("ClassicMode", &ModeSelectionScript::ClassicMode);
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

// Index 0 opens career and 1 opens ramp. Any other value, such as 2, logs an error and opens
// nothing, yet it is still stored, clicked and reported.
void ModeSelectionScript::SelectMode(int modeIndex) {
    if (modeIndex == 1)
        RampMode();
    else if (modeIndex == 0)
        CareerMode();
    else
        refs_.error("mode " + std::to_string(modeIndex) +
                    " has no level selection; it is stored, nothing opens");
    // Storing after the transition has begun does not affect the level panel, which picks its
    // unlocked count by its own gameMode field and not by this value.
    engine().prefs().setInt(keys::kGameMode, modeIndex);
    playClick(*this);
    designEvent(engine(), "UI_Navigation:LevelSelection_Screen:Mode" + std::to_string(modeIndex),
                0);
}

void ModeSelectionScript::CareerMode() {
    gameMode = GameMode::career;
    // Element 0 is the career panel and element 1 the ramp panel. Without the element no
    // transition starts, though gameMode has already changed.
    if (GameObject* panel = refs_.at(levelSelection, 0, "levelSelection"))
        DoLoadingAnimation(panel);
}

void ModeSelectionScript::RampMode() {
    gameMode = GameMode::ramp;
    if (GameObject* panel = refs_.at(levelSelection, 1, "levelSelection"))
        DoLoadingAnimation(panel);
}

// "GameMode" is left alone: the classic flow has its own keys, and the race reads only 0 or 1.
void ModeSelectionScript::ClassicMode() {
    playClick(*this);
    refs_.show(loadingScreen, "loadingScreen", true);
    startRoutine(openClassic());
}

Routine ModeSelectionScript::openClassic() {
    // The bar may have filled while the player was choosing; starting from the minimum makes the
    // wait run its full length.
    if (Slider* bar = refs_.need(loadingBar, "loadingBar")) bar->setValue(bar->minValue());
    // Captures only `this`: see loading_transition.cpp on GCC 12 and co_await operands.
    WaitUntil ready{[this] { return loading::full(loadingBar); }};
    co_await ready;
    // If the load fails, the loading panel is taken away so the mode buttons can be used again.
    // Otherwise it stays up until the new scene takes over.
    if (engine().loadSceneAsync(kClassicMainMenuScene)->failed)
        refs_.show(loadingScreen, "loadingScreen", false);
}

void ModeSelectionScript::Back() {
    showInterstitial(engine());
    playClick(*this);
    // The loading panel needs no separate call here, because DoLoadingAnimation asks the
    // transition to show it.
    DoLoadingAnimation(refs_.need(previousScreen, "previousScreen"));
}

void ModeSelectionScript::DoLoadingAnimation(GameObject* gameObjectToActivate) {
    loading::start(*this, loadingBar, loadingScreen, gameObjectToActivate, true);
}

}  // namespace zb

/*
 * Takes a level panel from opening to the start of the race. Enabling it copies the mode's stored
 * count into unlocklevelNum, from which the overlays, focus and highlight are drawn and against
 * which choices are tested. A button's text passes through Loadlevel, SelectlevelFun and
 * NextButtonFunction, which ends in the lock notice or in the startLevel routine. That routine and
 * the Back transition both wait for the loading bar, and only onUpdate fills it, so the panel has
 * to stay active while either is running.
 */
#include "menus/levels_selection_script.hpp"

#include <algorithm>
#include <charconv>

#include "foundation/progress_keys.hpp"
#include "menus/loading_transition.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/time.hpp"
#include "platform/port/charconv.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/scroll_focus.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/shine.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace zb {

// The whole text has to be one number: " 7 " and "+7" give 7, while "", "7a", "+-7" and values
// beyond int give nullopt. A minus is accepted, so "-3" gives -3.
std::optional<int> parseLevelNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // The plus is taken off by hand because from_chars parsing accepts only a minus. After that a
    // minus must be refused, or "+-7" would be read as -7.
    bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
    int value = 0;
    auto [end, ec] = port::fromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void LevelsSelectionScript::reflect(TypeBuilder<LevelsSelectionScript>& t) {
    t.field("gameMode", &LevelsSelectionScript::gameMode);
    t.field("levelButton", &LevelsSelectionScript::levelButton);
    t.field("loadingBar", &LevelsSelectionScript::loadingBar);
    t.field("loadingText", &LevelsSelectionScript::loadingText);
    t.field("levelNum", &LevelsSelectionScript::levelNum);
    t.field("unlocklevelNum", &LevelsSelectionScript::unlocklevelNum);
    t.field("locklevelScreen", &LevelsSelectionScript::locklevelScreen);
    t.field("previousScreen", &LevelsSelectionScript::previousScreen);
    t.field("loadingScreen", &LevelsSelectionScript::loadingScreen);
    t.field("MyScrollRect", &LevelsSelectionScript::MyScrollRect);
    t.op("Loadlevel", &LevelsSelectionScript::Loadlevel);
    t.op("SelectlevelFun", &LevelsSelectionScript::SelectlevelFun);
    t.op("NextButtonFunction", &LevelsSelectionScript::NextButtonFunction);
    t.op("EnablelocklevelScreen", &LevelsSelectionScript::EnablelocklevelScreen);
    t.op("DisablelocklevelScreen", &LevelsSelectionScript::DisablelocklevelScreen);
    t.op("OkButtonClick", &LevelsSelectionScript::OkButtonClick);
    t.op("BackButton", &LevelsSelectionScript::BackButton);
    t.op("Unlocklevelbutton", &LevelsSelectionScript::Unlocklevelbutton);
    t.op("DoLoadingAnimation", &LevelsSelectionScript::DoLoadingAnimation);
}

// Ramp has a count of its own; every other mode shares kUnlockedLevel.
const char* LevelsSelectionScript::unlockedKey() const {
    return gameMode == GameMode::ramp ? keys::kUnlockedLevelRamp : keys::kUnlockedLevel;
}

void LevelsSelectionScript::onEnable() {
    Prefs& prefs = engine().prefs();
    // A count of 0 is raised to 1 and stored, so level 1 is open on a first visit. A negative
    // count is left as it is, and showUnlocked reports it.
    if (prefs.getInt(unlockedKey()) == 0) prefs.setInt(unlockedKey(), 1);
    unlocklevelNum = prefs.getInt(unlockedKey());
    levelNum = 1;
    showUnlocked();
    if (Slider* bar = refs_.need(loadingBar, "loadingBar")) bar->setValue(0);
    designEvent(engine(), "UI_Navigation:Level_Selection_Screen:Screen_Opened");
}

// Once the last level is completed the count is one more than the buttons, and a count may be
// larger still, so every index is kept within the buttons: all overlays hidden, the focus and
// the highlight on the last button.
void LevelsSelectionScript::showUnlocked() {
    int count = int(levelButton.size());
    if (unlocklevelNum < 1)
        refs_.error(std::string(unlockedKey()) + " holds " + std::to_string(unlocklevelNum) +
                    ", below 1; showing level 1 as the highest unlocked one");
    if (count == 0) {
        refs_.error("levelButton is empty");
        return;
    }
    // With ten buttons and a count of 3, the overlays of buttons 0 to 2 are hidden. This pass only
    // hides overlays; those of later buttons keep the state they have.
    int unlocked = std::clamp(unlocklevelNum, 0, count);
    for (int i = 0; i < unlocked; ++i) {
        Button* b = refs_.at(levelButton, i, "levelButton");
        if (!b) continue;
        if (GameObject* overlay = b->gameObject().child(1))
            overlay->setActive(false);
        else
            refs_.error("levelButton[" + std::to_string(i) + "] has no lock overlay (child 1)");
    }

    // The count is used as an index without subtracting 1, so it points just past the unlocked
    // buttons: a count of 3 focuses button 3, which is level 4.
    int focus = std::clamp(unlocklevelNum, 0, count - 1);
    if (ScrollView* view = refs_.need(MyScrollRect, "MyScrollRect"))
        if (Button* b = refs_.at(levelButton, focus, "levelButton"))
            ScrollFocus::start(*view, b->gameObject(), kFocusSpeed);

    // Clamping to at least 1 before subtracting keeps the index from going negative: counts of 0
    // and -2 both highlight button 0, and a count of 3 highlights button 2.
    int highlight = std::clamp(unlocklevelNum, 1, count) - 1;
    // Every button is visited, not just the chosen one, so a highlight left from a smaller count
    // is switched off when the panel opens again.
    for (int i = 0; i < count; ++i) {
        Button* b = refs_.at(levelButton, i, "levelButton");
        if (!b) continue;
        auto* shine = b->gameObject().getComponent<Shine>();
        auto* outline = b->gameObject().getComponent<Outline>();
        if (!shine || !outline) {
            refs_.error("levelButton[" + std::to_string(i) + "] needs a Shine and an Outline");
            continue;
        }
        shine->setEnabled(i == highlight);
        outline->setEnabled(i == highlight);
    }
}

void LevelsSelectionScript::onDisable() {
    designEvent(engine(), "UI_Navigation:Level_Selection_Screen:Screen_Closed");
}

void LevelsSelectionScript::onUpdate() {
    loading::refresh(refs_.need(loadingBar, "loadingBar"), refs_.need(loadingText, "loadingText"),
                     engine().time().deltaTime);
}

void LevelsSelectionScript::Loadlevel(std::string levelName) {
    std::optional<int> n = parseLevelNumber(levelName);
    // Unreadable text leaves both levelNum and the stored level as they were.
    if (!n) {
        refs_.error("level \"" + levelName + "\" is not a whole number; nothing chosen");
        return;
    }
    levelNum = *n;
    SelectlevelFun();
}

void LevelsSelectionScript::SelectlevelFun() {
    engine().prefs().setInt(keys::kLevel, levelNum);
    // With 3 levels unlocked, level 3 passes and level 4 is locked. The locked branch is the one
    // that schedules hiding the notice; NextButtonFunction, called next, shows it without a timer.
    // The other branch clears a notice still up from an earlier locked choice.
    if (unlocklevelNum < levelNum)
        EnablelocklevelScreen();
    else
        DisablelocklevelScreen();
    NextButtonFunction();
}

void LevelsSelectionScript::NextButtonFunction() {
    if (unlocklevelNum < levelNum) {
        refs_.show(locklevelScreen, "locklevelScreen", true);
    } else {
        refs_.show(loadingScreen, "loadingScreen", true);
        startRoutine(startLevel());
    }
    playClick(*this);
}

Routine LevelsSelectionScript::startLevel() {
    // onUpdate fills the bar whenever the panel is active, so by now it may already be full.
    // Without this reset the wait below could end at once. A bar from 0 to 100 takes 5 s of scaled
    // time at 20 units per second.
    if (Slider* bar = refs_.need(loadingBar, "loadingBar")) bar->setValue(bar->minValue());
    // Captures only `this`: see loading_transition.cpp on GCC 12 and co_await operands.
    WaitUntil ready{[this] { return loading::full(loadingBar); }};
    // A missing bar counts as full, so the level still loads without one.
    co_await ready;
    engine().loadSceneAsync("GamePlay");
    // Sent only if the switch has not yet removed this panel.
    co_await NextFrame{};
    designEvent(engine(),
                "UI_Navigation:LevelSelection_Screen:Level_No_" + std::to_string(levelNum), 0);
}

void LevelsSelectionScript::EnablelocklevelScreen() {
    refs_.show(locklevelScreen, "locklevelScreen", true);
    // OkButtonClick may hide the notice sooner; the scheduled call then hides it again, which
    // changes nothing.
    invoke(&LevelsSelectionScript::DisablelocklevelScreen, kLockNoticeSeconds);
}

void LevelsSelectionScript::DisablelocklevelScreen() {
    refs_.show(locklevelScreen, "locklevelScreen", false);
}

void LevelsSelectionScript::OkButtonClick() {
    playClick(*this);
    refs_.show(locklevelScreen, "locklevelScreen", false);
}

void LevelsSelectionScript::BackButton() {
    showInterstitial(engine());
    playClick(*this);
    refs_.show(loadingScreen, "loadingScreen", true);
    // If previousScreen is not set, loading::start logs an error and hides the loading panel shown
    // just above, so the player stays on a usable level panel.
    DoLoadingAnimation(refs_.need(previousScreen, "previousScreen"));
}

// Unlocks one more level in this panel's mode; outside ramp it also sets kUnlockLevelAdd. The
// inner braces end the transaction before the count is read back. Later choices are tested against
// the new count at once, while overlays and highlight are redrawn the next time the panel is
// enabled.
void LevelsSelectionScript::Unlocklevelbutton() {
    Prefs& prefs = engine().prefs();
    {
        PrefsTransaction unlock(prefs);
        prefs.setInt(unlockedKey(), saturatingAdd(prefs.getInt(unlockedKey()), 1));
        if (gameMode != GameMode::ramp) prefs.setInt(keys::kUnlockLevelAdd, 1);
    }
    unlocklevelNum = prefs.getInt(unlockedKey());
}

void LevelsSelectionScript::DoLoadingAnimation(GameObject* gameObjectToActivate) {
    loading::start(*this, loadingBar, loadingScreen, gameObjectToActivate, true);
}

}  // namespace zb

/*
 * Lets a level load only while the chosen number, levelNum, does not exceed the highest open one,
 * unlockLevelNum. onEnable reads the open count from the preferences and redraws the buttons.
 * LoadLevel and selectlevel store the choice and hand over to nextButtonFunction, which tests the
 * lock; FreeRide makes its own test, and both routes load through startLoad. Back does not load a
 * scene: it shows the loading panel for a moment and then swaps the panels in WaitforBack.
 */
#include "classic/levelselection.hpp"

#include <algorithm>
#include <charconv>

#include "foundation/progress_keys.hpp"
#include "platform/engine/log.hpp"
#include "platform/port/charconv.hpp"
#include "shared/scene_loading.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"

namespace zb {

namespace {
constexpr const char* kAllLevelsScene = "Game Play";
constexpr const char* kFirstLevelsValue = "1 0";
}  // namespace

void Levelselection::reflect(TypeBuilder<Levelselection>& t) {
    t.field("levelButton", &Levelselection::levelButton);
    t.field("levelNum", &Levelselection::levelNum);
    t.field("unlockLevelNum", &Levelselection::unlockLevelNum);
    t.field("lockDialog", &Levelselection::lockDialog);
    t.field("loading", &Levelselection::loading);
    t.field("loadingbar", &Levelselection::loadingbar);
    t.field("check", &Levelselection::check);
    t.field("levelSelectionPanel", &Levelselection::levelSelectionPanel);
    t.field("levelSelectionScript", &Levelselection::levelSelectionScript);
    t.field("VSPanel", &Levelselection::VSPanel);
    t.field("VSSScript", &Levelselection::VSSScript);
    t.field("click", &Levelselection::click);
    t.op("LoadLevel", &Levelselection::LoadLevel);
    t.op("selectlevel", &Levelselection::selectlevel);
    t.op("nextButtonFunction", &Levelselection::nextButtonFunction);
    t.op("OkButtonClick", &Levelselection::OkButtonClick);
    t.op("BackButton", &Levelselection::BackButton);
    t.op("WaitforBack", &Levelselection::WaitforBack);
    t.op("unlocklevelbutton", &Levelselection::unlocklevelbutton);
    t.op("FreeRide", &Levelselection::FreeRide);
}

int Levelselection::withinLevels(int number, const char* what) {
    int count = levelCount();
    // Handled first because std::clamp requires its lower bound not to exceed its upper one, and 1
    // to 0 would break that.
    if (count == 0) {
        refs_.error("levelButton is empty");
        return 1;
    }
    if (number >= 1 && number <= count) return number;
    // With 20 buttons, 25 becomes 20 and 0 becomes 1, each with an error line.
    int kept = std::clamp(number, 1, count);
    refs_.error(std::string(what) + " " + std::to_string(number) + " is outside levels 1 to " +
                std::to_string(count) + "; using level " + std::to_string(kept));
    return kept;
}

int Levelselection::readUnlocked() {
    int stored = engine().prefs().getInt(keys::kClassicUnlockedLevel);
    // One past the last level is what completing the last level leaves: every level is open.
    if (stored == levelCount() + 1) return levelCount();
    // With 20 buttons, 21 has already returned 20 without an error; 22 gets here, is reported and
    // also becomes 20.
    return withinLevels(stored, "UnlockedLevel");
}

// Every button below the unlocked count shows without its lock and the rest with it, so the
// panel also agrees with a count that went down since it was last open.
void Levelselection::showLocks() {
    // i counts from 0 and unlockLevelNum from 1: with 3 levels open, indexes 0 to 2 lose their
    // lock and index 3, which is level 4, keeps it.
    for (int i = 0; i < levelCount(); ++i) {
        Button* b = refs_.at(levelButton, i, "levelButton");
        if (!b) continue;
        if (GameObject* lock = b->gameObject().child(1))
            lock->setActive(i >= unlockLevelNum);
        else
            refs_.error("levelButton[" + std::to_string(i) + "] has no lock overlay (child 1)");
    }
}

void Levelselection::onEnable() {
    Prefs& prefs = engine().prefs();
    // A stored 0 is taken as a first start. Both starting values are written in one transaction,
    // which ends with this block, before readUnlocked reads the count.
    if (prefs.getInt(keys::kClassicUnlockedLevel) == 0) {
        PrefsTransaction first(prefs);
        prefs.setInt(keys::kClassicUnlockedLevel, 1);
        prefs.setString(keys::kClassicFirstLevels, kFirstLevelsValue);
    }
    // Has to precede showLocks and the highlight loop, since both compare against unlockLevelNum.
    unlockLevelNum = readUnlocked();
    levelNum = 1;
    showLocks();
    // Only the newest unlocked level shines, also after the unlock button moved it on.
    for (int i = 0; i < levelCount(); ++i)
        if (Button* b = refs_.at(levelButton, i, "levelButton"))
            if (GameObject* highlight = b->gameObject().child(0))
                highlight->setActive(i == unlockLevelNum - 1);
    designEvent(engine(), "UI_Navigation:Level_Selection_Screen:Screen_Opened");
}

void Levelselection::onDisable() {
    designEvent(engine(), "UI_Navigation:Level_Selection_Screen:Screen_Closed");
}

void Levelselection::onUpdate() {
    // Moves the bar one step per update, not per second, while BackButton's wait is running.
    if (check)
        if (Slider* bar = refs_.need(loadingbar, "loadingbar")) bar->setValue(bar->value() + 1);
}

void Levelselection::LoadLevel(std::string levelName) {
    playOwnClip(*this, click);
    int number = 0;
    auto [end, ec] = port::fromChars(levelName.data(), levelName.data() + levelName.size(), number);
    // The number must fill the whole text: for "3x" the parser reads 3 but stops before the x, so
    // end falls short and the text is refused. The stored level is then unchanged.
    if (levelName.empty() || ec != std::errc() || end != levelName.data() + levelName.size()) {
        refs_.error("level \"" + levelName + "\" is not a whole number; nothing chosen");
        return;
    }
    levelNum = withinLevels(number, "level");
    // Stored even if the level turns out to be locked, which is why FreeRide repeats the lock test
    // on the value it reads back.
    engine().prefs().setInt(keys::kClassicLevel, levelNum);
    refs_.show(lockDialog, "lockDialog", unlockLevelNum < levelNum);
    nextButtonFunction();
}

void Levelselection::selectlevel() {
    engine().prefs().setInt(keys::kClassicLevel, levelNum);
    bool locked = unlockLevelNum < levelNum;
    if (locked) engine().log().info(std::to_string(levelNum));
    refs_.show(lockDialog, "lockDialog", locked);
    nextButtonFunction();
}

void Levelselection::nextButtonFunction() {
    playOwnClip(*this, click);
    if (unlockLevelNum < levelNum) {
        refs_.show(lockDialog, "lockDialog", true);
        return;
    }
    // readUnlocked keeps unlockLevelNum within the buttons, so a number that is too high already
    // stops at the lock test. What remains for this call is a number below 1: 0 passes that test
    // and is raised to 1 here.
    levelNum = withinLevels(levelNum, "levelNum");
    startLoad(keys::classicLevelScene(levelNum));
    designEvent(engine(),
                "UI_Navigation:LevelSelection_Screen:Level_No _" + std::to_string(levelNum), 0);
}

void Levelselection::startLoad(const std::string& scene) {
    refs_.show(loading, "loading", true);
    // Back to the minimum first, so the bar does not open at a value left by earlier use.
    if (Slider* bar = refs_.need(loadingbar, "loadingbar")) bar->setValue(bar->minValue());
    // A scene missing from the game is an error line from the engine; the panel stays usable.
    if (loading::loadScene(*this, scene, loading::percentBar(loadingbar))->failed)
        refs_.show(loading, "loading", false);
}

void Levelselection::FreeRide() {
    playOwnClip(*this, click);
    int stored = engine().prefs().getInt(keys::kClassicLevel);
    // Nothing chosen yet: the first level.
    levelNum = stored == 0 ? 1 : withinLevels(stored, "Level");
    // Written back so that a corrected number replaces the stored one: with 20 buttons a stored 25
    // becomes 20. The lock test below still applies to the result.
    engine().prefs().setInt(keys::kClassicLevel, levelNum);
    if (unlockLevelNum < levelNum) {
        refs_.show(lockDialog, "lockDialog", true);
        return;
    }
    startLoad(kAllLevelsScene);
}

void Levelselection::OkButtonClick() {
    playOwnClip(*this, click);
    refs_.show(lockDialog, "lockDialog", false);
}

void Levelselection::BackButton() {
    playOwnClip(*this, click);
    // From now until WaitforBack clears it, onUpdate moves the bar, although nothing is being
    // loaded.
    check = true;
    refs_.show(loading, "loading", true);
    invoke(&Levelselection::WaitforBack, kBackSeconds);
}

void Levelselection::WaitforBack() {
    refs_.show(levelSelectionScript, "levelSelectionScript", false);
    refs_.show(levelSelectionPanel, "levelSelectionPanel", false);
    refs_.show(VSPanel, "VSPanel", true);
    refs_.show(VSSScript, "VSSScript", true);
    // Stops onUpdate from adding to the bar, which then returns to 0 for its next showing.
    check = false;
    if (Slider* bar = refs_.need(loadingbar, "loadingbar")) bar->setValue(0);
    refs_.show(loading, "loading", false);
}

void Levelselection::unlocklevelbutton() {
    playOwnClip(*this, click);
    Prefs& prefs = engine().prefs();
    {
        // The block closes the transaction before readUnlocked below reads the count again. Both
        // values belong to the same unlock, so they are written together.
        PrefsTransaction unlock(prefs);
        // Raises the stored count, not unlockLevelNum, so a stored 3 becomes 4 and opens level 4.
        // The saturating add keeps a count at the integer limit from overflowing.
        prefs.setInt(keys::kClassicUnlockedLevel,
                     saturatingAdd(prefs.getInt(keys::kClassicUnlockedLevel), 1));
        prefs.setInt(keys::kUnlockLevelAdd, 1);
    }
    unlockLevelNum = readUnlocked();
    showLocks();
}

}  // namespace zb

/*
 * Settles a finished classic level from what LevelExit left in the prefs. onStart pays the
 * earning, starts the two counting texts and hands the stored result to failed or completed, and
 * only then decides whether the next button shows, since completed may have just unlocked that
 * level. The buttons work from the same stored level number, which level() reads afresh on each
 * call. Restart, Next and mainMenu then show the loading panel and load a scene with the progress
 * bar.
 */
#include "classic/final_game_over.hpp"

#include "classic/classic_support.hpp"
#include "foundation/progress_keys.hpp"
#include "platform/engine/log.hpp"
#include "shared/payout.hpp"
#include "shared/scene_loading.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/links.hpp"
#include "shared/parental_gate.hpp"
#include "platform/tween/tween_system.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace zb {

void FinalGameOver::reflect(TypeBuilder<FinalGameOver>& t) {
    t.field("crash", &FinalGameOver::crash);
    t.field("timeUp", &FinalGameOver::timeUp);
    t.field("levelComplete", &FinalGameOver::levelComplete);
    t.field("loading", &FinalGameOver::loading);
    t.field("earningTxt", &FinalGameOver::earningTxt);
    t.field("totalEarningTxt", &FinalGameOver::totalEarningTxt);
    t.field("timeTxt", &FinalGameOver::timeTxt);
    t.field("dialog", &FinalGameOver::dialog);
    t.field("nextButton", &FinalGameOver::nextButton);
    t.field("levelCompleteClip", &FinalGameOver::levelCompleteClip);
    t.field("CrashClip", &FinalGameOver::CrashClip);
    t.field("loadingbar", &FinalGameOver::loadingbar);
    t.field("totalEarning", &FinalGameOver::totalEarning);
    t.field("rateUsLink", &FinalGameOver::rateUsLink);
    t.op("Restart", &FinalGameOver::Restart);
    t.op("Next", &FinalGameOver::Next);
    t.op("mainMenu", &FinalGameOver::mainMenu);
    t.op("rateusnow", &FinalGameOver::rateusnow);
    t.op("rateuslater", &FinalGameOver::rateuslater);
}

using classic::show;

// Not cached, so a write to the level pref takes effect at the very next call; Next relies on
// this.
int FinalGameOver::level() const {
    return engine().prefs().getInt(keys::kClassicLevel);
}

void FinalGameOver::onEnable() {
    designEvent(engine(), "UI_Navigation:GameOver_Screen:Screen_Opened");
}

void FinalGameOver::onDisable() {
    designEvent(engine(), "UI_Navigation:GameOver_Screen:Screen_Closed");
}

void FinalGameOver::onStart() {
    Prefs& prefs = engine().prefs();
    // The payout and the unlock of a completed level are stored together.
    PrefsTransaction payout(prefs);
    // Paid on every start, whatever the result: a failed or skipped level stored 0.
    const Payout paid = payEarning(prefs, engine().log(), describe(*this));
    totalEarning = paid.total;
    countInto(earningTxt, "earningTxt", " $ " + std::to_string(paid.earning));
    countInto(timeTxt, "timeTxt", " " + std::to_string(prefs.getInt(keys::kTime)) + " Sec");

    std::string result = prefs.getString(keys::kGameOver);
    // The strings must match those passed to LevelExit::leave. A result that matches none of the
    // three, such as a skipped level, opens no panel and unlocks nothing here.
    if (result == classic::kTimeUp)
        failed(timeUp);
    else if (result == classic::kCrash)
        failed(crash);
    else if (result == classic::kLevelComplete)
        completed();
    // After a failed or replayed level the next one may still be locked; after level 15 there is
    // none.
    show(nextButton, nextLevelOpen());
}

// The unlock pref holds the highest open level number, so it has to exceed the current one: with 6
// stored, level 5 may go on to 6 but level 6 may not go on to 7.
bool FinalGameOver::nextLevelOpen() const {
    return level() < kLastLevel && engine().prefs().getInt(keys::kClassicUnlockedLevel) > level();
}

// Looks for the Text on the holder or below it and runs it from its present content to the final
// string over kCountSeconds. Without a tween system the final string is set at once, so the amount
// is still shown.
void FinalGameOver::countInto(const Ref<GameObject>& holder, std::string_view field,
                              const std::string& to) {
    Text* text = holder ? holder->getComponentInChildren<Text>(true) : nullptr;
    if (!text) {
        engine().log().error(describe(*this) + ": " + std::string(field) + " has no Text");
        return;
    }
    auto* tweens = engine().system<TweenSystem>();
    if (!tweens) {
        text->text = to;
        return;
    }
    // The callback holds a Ref and checks it on every step, because the Text may be destroyed
    // while the count is still running.
    Ref<Text> target = refTo(text);
    tweens->textTo(
        *this, text->text, to, kCountSeconds,
        [target](const std::string& s) {
            if (Text* t = target.get()) t->text = s;
        },
        true, ScrambleMode::Numerals);
}

// Shared by time over and crash, which differ only in the panel; both play CrashClip and report
// the level as failed. The unlock pref is left alone.
void FinalGameOver::failed(const Ref<GameObject>& panel) {
    playOwnClip(*this, CrashClip);
    show(panel, true);
    showInterstitial(engine());
    progressionEvent(engine(), ProgressionStatus::Fail, "LevelNum_" + std::to_string(level()));
}

void FinalGameOver::completed() {
    Prefs& prefs = engine().prefs();
    playOwnClip(*this, levelCompleteClip);
    // Replaying an older level must not move the unlock, so the helper gets the level just played
    // and compares it with the stored highest one.
    unlockNextIfHighest(prefs, keys::kClassicUnlockedLevel, level());
    // Levels 3, 6, 9, 12 and 15 ask, as long as the rate pref is still 0. Only rateusnow sets it,
    // so a player who chose later is asked again at the next multiple of three.
    if (level() % kRatingEvery == 0 && prefs.getInt(keys::kRateUs) == 0) {
        show(dialog, true);
        prefs.setInt(keys::kRateUsShown, 1);
    }
    show(levelComplete, true);
    showInterstitial(engine());
    progressionEvent(engine(), ProgressionStatus::Complete, "LevelNum_" + std::to_string(level()));
}

void FinalGameOver::loadWithBar(const std::string& scene) {
    loading::loadScene(*this, scene, loading::percentBar(loadingbar));
}

// Leaves the level pref as it is. If that number has no scene, levelScene supplies "Level1"
// instead, while the event still reports the stored number.
void FinalGameOver::Restart() {
    show(loading, true);
    engine().log().info(std::to_string(level()));
    loadWithBar(classic::levelScene(engine(), level()));
    designEvent(engine(), "UI_Navigation:GameOver_Screen:Restart_Button_Pressed:LevelNum_" +
                              std::to_string(level()));
}

void FinalGameOver::Next() {
    // Checked again here because Next is also registered as an operation and can be called while
    // its button is hidden. On the last level it returns silently; a locked level is logged.
    if (!nextLevelOpen()) {
        if (level() < kLastLevel)
            engine().log().info("Game Over: level " + std::to_string(level() + 1) +
                                " is still locked");
        return;
    }
    show(loading, true);
    // Stored before the load so that every level() below already means the new level: from level 4
    // this stores 5, loads "Level5" and reports LevelNum_5. The new scene's controller reads the
    // same pref to learn which level it is.
    engine().prefs().setInt(keys::kClassicLevel, level() + 1);
    loadWithBar(classic::levelScene(engine(), level()));
    designEvent(engine(), "UI_Navigation:GameOver_Screen:Next_Button_Pressed:LevelNum_" +
                              std::to_string(level()));
}

void FinalGameOver::mainMenu() {
    show(loading, true);
    loadWithBar(kClassicMainMenuScene);
    designEvent(engine(), "UI_Navigation:GameOver_Screen:Menu_Button_Pressed:LevelNum_" +
                              std::to_string(level()));
}

void FinalGameOver::rateusnow() {
    // The store page opens behind the grown-up's gate; the prompt counts as answered either way.
    ParentalGate::Ask(engine(), rateUsLink);
    engine().prefs().setInt(keys::kRateUs, 1);
    show(dialog, false);
}

// Writes no pref, which is what keeps the prompt coming back.
void FinalGameOver::rateuslater() {
    show(dialog, false);
}

}  // namespace zb

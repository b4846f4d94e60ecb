/*
 * Runs a classic level from the objective dialog to its end. onStart prepares the scene with the
 * bike disabled; objectiveok then either starts the ride or, on the first levels, leaves the intro
 * running until SkipIntro starts it. Both go through startRiding, which enters the racing phase
 * and so switches on the timer that onUpdate drives. LevelComplete and TimeOver end the level
 * through the shared exit_, which accepts just the first ending. Restart and Menu go through
 * leaveFor instead and store no result.
 */
#include "classic/free_mode_game_manager.hpp"

#include "ads/ad_manager.hpp"
#include "classic/get_points.hpp"
#include "foundation/progress_keys.hpp"
#include "shared/game_pause.hpp"
#include "shared/scene_loading.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"
#include "platform/engine/time.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/screen.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb {

FreeModeGameManager* FreeModeGameManager::instance = nullptr;

void FreeModeGameManager::reflect(TypeBuilder<FreeModeGameManager>& t) {
    t.staticInstance(&FreeModeGameManager::instance);
    t.field("pauseMenu", &FreeModeGameManager::pauseMenu);
    t.field("mytime", &FreeModeGameManager::mytime);
    t.field("totalTime", &FreeModeGameManager::totalTime);
    t.field("cameraPosition", &FreeModeGameManager::cameraPosition);
    t.field("CameraTarget", &FreeModeGameManager::CameraTarget);
    t.field("timeRemaning", &FreeModeGameManager::timeRemaning);
    t.field("click", &FreeModeGameManager::click);
    t.field("Loading", &FreeModeGameManager::Loading);
    t.field("Loader", &FreeModeGameManager::Loader);
    t.field("loadingbar", &FreeModeGameManager::loadingbar);
    t.field("CarsList", &FreeModeGameManager::CarsList);
    t.field("scoreshow", &FreeModeGameManager::scoreshow);
    t.field("totalpoints", &FreeModeGameManager::totalpoints);
    t.field("scoress", &FreeModeGameManager::scoress);
    t.field("FinalPoint", &FreeModeGameManager::FinalPoint);
    t.field("controls", &FreeModeGameManager::controls);
    t.field("skip", &FreeModeGameManager::skip);
    t.field("objectivedialoge", &FreeModeGameManager::objectivedialoge);
    t.field("maincamera", &FreeModeGameManager::maincamera);
    t.field("animcamera", &FreeModeGameManager::animcamera);
    t.field("check", &FreeModeGameManager::check);
    t.readOnly("phase", +[](const FreeModeGameManager& g) { return g.phase(); });
    t.field("levelpref", &FreeModeGameManager::levelpref);
    t.op("objectiveok", &FreeModeGameManager::objectiveok);
    t.op("SkipIntro", &FreeModeGameManager::SkipIntro);
    t.op("switchCameraFunction", &FreeModeGameManager::switchCameraFunction);
    t.op("pauseFunction", &FreeModeGameManager::pauseFunction);
    t.op("resumeFunction", &FreeModeGameManager::resumeFunction);
    t.op("restart", &FreeModeGameManager::restart);
    t.op("Menu", &FreeModeGameManager::Menu);
    t.op("TimeCalcultion", &FreeModeGameManager::TimeCalcultion);
    t.op("LevelComplete", &FreeModeGameManager::LevelComplete);
    t.op("TimeOver", &FreeModeGameManager::TimeOver);
}

using classic::controllerOf;
using classic::setText;
using classic::show;

// Appends levelpref to the name, so callers end theirs with "LevelNum_" and levelpref must be set
// before the first event, as onStart does.
void FreeModeGameManager::designEvent(const std::string& name) {
    zb::designEvent(engine(), name + std::to_string(levelpref));
}

void FreeModeGameManager::onCreate() {
    instance = this;
}

void FreeModeGameManager::onDestroy() {
    // Cleared only if it still points here, so that destroying an old manager cannot wipe out one
    // created after it.
    if (instance == this) instance = nullptr;
}

void FreeModeGameManager::onStart() {
    if (auto* ads = AdManager::Instance(engine())) ads->RequestBannerAdGamePlay();
    levelpref = classic::levelOfScene(*this);
    designEvent("UI_Navigation:Gameplay_Screen:LevelNum_ ");
    // Levels 1 to 3 begin on the animation camera, later ones on the main camera; objectiveok
    // splits at the same constant.
    bool intro = levelpref <= kLastIntroLevel;
    show(maincamera, !intro);
    show(animcamera, intro);
    screens_.set(engine(), kObjective, true, false);
    // The screen service is optional, so its presence is tested before it is used.
    if (engine().services().screen) engine().screen().setSleepTimeout(kSleepNever);

    int v = classic::vehicleIndex(*this, CarsList.size());
    // vehicleIndex returns 0 even for an empty CarsList, hence the second bounds check; Loader
    // then stays empty and the uses below skip it.
    Loader = size_t(v) < CarsList.size() ? CarsList[size_t(v)] : Ref<GameObject>();
    if (GameObject* vehicle = Loader.get()) vehicle->setActive(true);
    // The vehicle stays put until the ride starts: under the objective and through the intro.
    if (BikeController* bike = controllerOf(Loader)) bike->setEnabled(false);

    // Must come before mytime is overwritten: until here it holds the editor's value for the first
    // text, afterwards the seconds left.
    setText(timeRemaning, classic::presetTimeText(mytime));
    // The call below advances this, so the ride begins at position 2, and it plays the click sound
    // as a button press would.
    cameraPosition = 1;
    mytime = totalTime;
    switchCameraFunction();
    setText(totalpoints, "/" + std::to_string(scoress));
    progressionEvent(engine(), ProgressionStatus::Start, "LevelNum_" + std::to_string(levelpref));
}

void FreeModeGameManager::enterPhase(RacePhase next) {
    // Nothing here switches check off again, so the timer goes on after the level has ended and
    // may call TimeOver repeatedly; exit_ ignores those calls.
    if (next == RacePhase::racing) check = true;
    phase_ = advancePhase(phase_, next);
}

void FreeModeGameManager::startRiding() {
    enterPhase(RacePhase::racing);
    if (BikeController* bike = controllerOf(Loader)) {
        // Applied while the bike is still disabled, so its first active frame already has the
        // chosen auto go and assist.
        classic::applyRidingSettings(engine(), *bike);
        bike->setEnabled(true);
    }
}

void FreeModeGameManager::objectiveok() {
    showInterstitial(engine());
    screens_.set(engine(), kObjective, false);
    setGameTimeScale(engine(), 1);
    show(objectivedialoge, false);
    show(skip, true);
    playOwnClip(*this, click);
    // Level 3 waits in the cut scene with the skip button showing. Level 4 rides at once, which
    // hides the skip button shown just above and brings up the controls.
    if (levelpref <= kLastIntroLevel) enterPhase(RacePhase::cutScene);
    if (levelpref > kLastIntroLevel) {
        startRiding();
        show(skip, false);
        show(controls, true);
    }
    designEvent("UI_Navigation:Gameplay_Screen:Objective_OK_Button_Pressed:LevelNum_");
}

void FreeModeGameManager::SkipIntro() {
    show(maincamera, true);
    show(animcamera, false);
    startRiding();
    show(skip, false);
    show(controls, true);
    playOwnClip(*this, click);
    designEvent("UI_Navigation:Gameplay_Screen:Skip_Intro_Button_Pressed:LevelNum_");
}

void FreeModeGameManager::switchCameraFunction() {
    playOwnClip(*this, click);
    CameraTarget = refTo(engine().findWithTag("MainCamera"));
    // Steps 1, 2, 3 and back to 1, as 3 % 3 + 1 is 1. A value outside that range is left
    // unchanged.
    if (cameraPosition >= 1 && cameraPosition <= 3) cameraPosition = cameraPosition % 3 + 1;
}

void FreeModeGameManager::onUpdate() {
    // A scene without a GetPoints object shows a score of 0.
    setText(scoreshow, std::to_string(GetPoints::instance ? GetPoints::instance->score : 0));
    if (check) TimeCalcultion();
}

void FreeModeGameManager::TimeCalcultion() {
    if (!(mytime >= 0)) {  // NaN counts as run out
        TimeOver();
        return;
    }
    mytime -= engine().time().deltaTime;
    setText(timeRemaning, classic::timerText(mytime));
}

void FreeModeGameManager::LevelComplete() {
    enterPhase(RacePhase::finished);
    // The time is cut to whole seconds, so 42.7 is stored as 42, and a finish in the frame that
    // dipped just below zero stores 0.
    exit_.leave(*this, classic::kCompletedEarning, truncToInt(mytime), classic::kLevelComplete);
}

// Stores an earning of 0 explicitly, because "Game Over" pays whatever is stored, whatever the
// result.
void FreeModeGameManager::TimeOver() {
    enterPhase(RacePhase::failed);
    exit_.leave(*this, 0, 0, classic::kTimeUp);
}

void FreeModeGameManager::pauseFunction() {
    playOwnClip(*this, click);
    show(controls, false);
    screens_.set(engine(), kPauseMenu, true);
    show(pauseMenu, true);
    designEvent("UI_Navigation:Gameplay_Screen:Pause_Screen_Opened:LevelNum_");
}

// Undoes pauseFunction: the pause entry in screens_ is released, the menu hidden and the controls
// brought back, with volume and time scale set to 1.
void FreeModeGameManager::resumeFunction() {
    showInterstitial(engine());
    playOwnClip(*this, click);
    screens_.set(engine(), kPauseMenu, false);
    setGameVolume(engine(), 1);
    show(controls, true);
    show(pauseMenu, false);
    setGameTimeScale(engine(), 1);
    designEvent("UI_Navigation:Gameplay_Screen:Resume_Button_Pressed:LevelNum_");
}

// The common way out for restart and Menu. All screen pauses are closed and volume and time scale
// return to 1 before the load begins, since these buttons may be pressed while the game is paused.
void FreeModeGameManager::leaveFor(const std::string& scene, const std::string& event) {
    showInterstitial(engine());
    playOwnClip(*this, click);
    screens_.closeAll(engine());
    setGameVolume(engine(), 1);
    setGameTimeScale(engine(), 1);
    show(Loading, true);
    loading::loadScene(*this, scene, loading::percentBar(loadingbar));
    designEvent(event);
}

void FreeModeGameManager::restart() {
    // Reloads the scene by its own name and not by the stored level number, so it is the level on
    // screen that starts again.
    leaveFor(gameObject().scene()->name(),
             "UI_Navigation:Gameplay_Screen:Restart_Button_Pressed:LevelNum_");
}

void FreeModeGameManager::Menu() {
    leaveFor(kClassicMainMenuScene,
             "UI_Navigation:Gameplay_Screen:Menu_Button_Pressed:LevelNum_");
}

}  // namespace zb

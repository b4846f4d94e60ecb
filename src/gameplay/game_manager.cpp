// The race: set-up, objective, cut scene, countdown, timer, distance bar, pause.

#include "gameplay/game_manager.hpp"

#include "ads/ad_manager.hpp"
#include "foundation/progress_keys.hpp"
#include "platform/engine/log.hpp"
#include "shared/game_pause.hpp"
#include "shared/screen_support.hpp"
#include "menus/bike_selection_script.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/timeline.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/vehicle/bike_camera.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb {

// Other components reach the race through this pointer and test it for null, as it is set only
// between onCreate and onDestroy.
GameManager* GameManager::instance = nullptr;

void GameManager::reflect(TypeBuilder<GameManager>& t) {
    t.staticInstance(&GameManager::instance);
    t.field("levels", &GameManager::levels);
    t.field("ramplevels", &GameManager::ramplevels);
    t.field("bikes", &GameManager::bikes);
    t.field("isGamePaused", &GameManager::isGamePaused);
    t.field("isGameStarted", &GameManager::isGameStarted);
    t.field("isLevelCompleted", &GameManager::isLevelCompleted);
    t.field("isLevelFailed", &GameManager::isLevelFailed);
    t.field("isTimerOn", &GameManager::isTimerOn);
    t.field("isDestroyed", &GameManager::isDestroyed);
    t.field("levelObjectiveScreen", &GameManager::levelObjectiveScreen);
    t.field("gameplayScreen", &GameManager::gameplayScreen);
    t.field("levelCompletedScreen", &GameManager::levelCompletedScreen);
    t.field("levelFailedScreen", &GameManager::levelFailedScreen);
    t.field("oneMorelifeScreen", &GameManager::oneMorelifeScreen);
    t.field("pauseScreen", &GameManager::pauseScreen);
    t.field("finalAnimation", &GameManager::finalAnimation);
    t.field("loadingScreen", &GameManager::loadingScreen);
    t.field("animatedLevelCompleteText", &GameManager::animatedLevelCompleteText);
    t.field("startCutscene", &GameManager::startCutscene);
    t.field("skipButton", &GameManager::skipButton);
    t.field("countdownAnimations", &GameManager::countdownAnimations);
    t.field("bikeCamera", &GameManager::bikeCamera);
    t.field("backGroundMusic", &GameManager::backGroundMusic);
    t.field("nitroEffects", &GameManager::nitroEffects);
    t.field("watchAdOneLifeScreen", &GameManager::watchAdOneLifeScreen);
    t.field("totalLevelScore", &GameManager::totalLevelScore);
    t.field("currentBikeIndex", &GameManager::currentBikeIndex);
    t.field("currentLevelIndex", &GameManager::currentLevelIndex);
    t.field("life", &GameManager::life);
    t.field("objectiveTexts", &GameManager::objectiveTexts);
    t.field("timeRemainingText", &GameManager::timeRemainingText);
    t.field("loadingText", &GameManager::loadingText);
    t.field("loadingBar", &GameManager::loadingBar);
    t.field("levelCompleteTime", &GameManager::levelCompleteTime);
    t.field("levelFailedTime", &GameManager::levelFailedTime);
    t.field("levelTime", &GameManager::levelTime);
    t.field("earning", &GameManager::earning);
    t.field("earningText", &GameManager::earningText);
    t.field("activeBike", &GameManager::activeBike);
    t.field("checkpointPositionSaver", &GameManager::checkpointPositionSaver);
    t.field("isTesting", &GameManager::isTesting);
    t.field("progressBar", &GameManager::progressBar);
    t.field("gameMode", &GameManager::gameMode);
    t.field("watchVideoPanel", &GameManager::watchVideoPanel);
    t.field("isAdWatched", &GameManager::isAdWatched);
    // Exposed for reading only, because a phase change has to go through enterPhase(), which also
    // sets the matching flags.
    t.readOnly("phase", +[](const GameManager& g) { return g.phase(); });

    t.op("ObjectiveOKButton", &GameManager::ObjectiveOKButton);
    t.op("SkipCutScene", &GameManager::SkipCutScene);
    t.op("ShowWatchAdPanel", &GameManager::ShowWatchAdPanel);
    t.op("HideWatchAdPanel", &GameManager::HideWatchAdPanel);
    t.op("YesWatchVideoAd", &GameManager::YesWatchVideoAd);
    t.op("EnableBikeCamera", &GameManager::EnableBikeCamera);
    t.op("StartGamePlay", &GameManager::StartGamePlay);
    t.op("TimeCalculation", &GameManager::TimeCalculation);
    t.op("PauseButton", &GameManager::PauseButton);
    t.op("ResumeButton", &GameManager::ResumeButton);
    t.op("LevelCompleted", &GameManager::LevelCompleted);
    t.op("SetBikeKinematic", &GameManager::SetBikeKinematic);
    t.op("LevelCompleteAnimation", &GameManager::LevelCompleteAnimation);
    t.op("LevelFailed", &GameManager::LevelFailed);
    t.op("OneMoreLife", &GameManager::OneMoreLife);
    t.op("OneMoreLifeCarSpawn", &GameManager::OneMoreLifeCarSpawn);
    t.op("ResetBike", &GameManager::ResetBike);
    t.op("ResetBikeButton", &GameManager::ResetBikeButton);
    t.op("ShowWatchADOneMoreLifePanel", &GameManager::ShowWatchADOneMoreLifePanel);
    t.op("ShowRewardedAdForOneMoreLife", &GameManager::ShowRewardedAdForOneMoreLife);
    t.op("WatchADOneMoreLife", &GameManager::WatchADOneMoreLife);
    t.op("NoWatchVideoAd", &GameManager::NoWatchVideoAd);
    t.op("TimeOver", &GameManager::TimeOver);
    t.op("GameFailed", &GameManager::GameFailed);
    t.op("RestartButton", &GameManager::RestartButton);
    t.op("HomeButton", &GameManager::HomeButton);
    t.op("NextButton", &GameManager::NextButton);
}

// Accepts an empty reference, so a scene may leave out a screen or effect without each caller
// testing for it.
static void activate(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

// ---- helpers -----------------------------------------------------------------------------

LevelData* GameManager::currentLevel() {
    // Only ramp mode uses ramplevels; any other mode reads levels. The result points into the list
    // itself, so it must not be kept across a change of that list, and it is null when the index
    // is out of range.
    auto& list = gameMode == GameMode::ramp ? ramplevels : levels;
    if (currentLevelIndex < 0 || size_t(currentLevelIndex) >= list.size()) return nullptr;
    return &list[size_t(currentLevelIndex)];
}

std::string GameManager::progressionName() const {
    return std::string("Mode_") + gameModeName(gameMode) + "Level_No_" + indexText();
}

// This and the next three lookups search the object on each call instead of caching, so they
// follow activeBike and bikeCamera when those change. They return null while the object is unset
// or lacks the component.
BikeController* GameManager::bikeController() const {
    return activeBike ? activeBike->getComponent<BikeController>() : nullptr;
}
BikeCamera* GameManager::camera() const {
    return bikeCamera ? bikeCamera->getComponent<BikeCamera>() : nullptr;
}
RigidBody* GameManager::bikeBody() const {
    return activeBike ? activeBike->getComponent<RigidBody>() : nullptr;
}
AudioSource* GameManager::bikeAudio() const {
    return activeBike ? activeBike->getComponent<AudioSource>() : nullptr;
}

// Switches the bike's sound and its controller together. The rigid body is not touched, so
// stopping the bike this way does not freeze it in physics.
void GameManager::setBikeRunning(bool on) {
    if (auto* a = bikeAudio()) a->setEnabled(on);
    if (auto* c = bikeController()) c->setEnabled(on);
}

void GameManager::setCameraTarget(GameObject* target) {
    if (auto* c = camera()) c->target = refTo(target);
}

void GameManager::setMusicVolume(float v) {
    // Changes the music source's own level: 0.5 during the countdown, 0.7 at set-up and while
    // racing.
    if (!backGroundMusic) return;
    if (auto* a = backGroundMusic->getComponent<AudioSource>()) a->volume = v;
}

// Asking for a phase sets its flag even when the phase itself stays (a countdown replayed after
// the end still marks the race started), so the flags read exactly as they always have.
void GameManager::enterPhase(RacePhase next) {
    if (next == RacePhase::racing) isGameStarted = true;
    if (next == RacePhase::finished) isLevelCompleted = true;
    if (next == RacePhase::failed) isLevelFailed = true;
    phase_ = advancePhase(phase_, next);
}

// ---- steps -------------------------------------------------------------------------------

void GameManager::onCreate() { instance = this; }

// Clears the pointer only if it is still this object's, so a manager created meanwhile keeps its
// place.
void GameManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::onEnable() {
    if (auto* ads = AdManager::Instance(engine())) {
        // Both methods listen to the same event, so one completed video reaches both, whichever
        // panel asked for it. Each must therefore cope with a video watched for the other's sake.
        ads->onRewardedAdComplete.addListener(*this, &GameManager::SkipCutScene);
        ads->onRewardedAdComplete.addListener(*this, &GameManager::OneMoreLifeCarSpawn);
    }
}

void GameManager::onDisable() {
    // Mirrors onEnable: a listener added there needs its removal here, or a disabled manager would
    // still react to videos.
    if (auto* ads = AdManager::Instance(engine())) {
        ads->onRewardedAdComplete.removeListener(*this, &GameManager::SkipCutScene);
        ads->onRewardedAdComplete.removeListener(*this, &GameManager::OneMoreLifeCarSpawn);
    }
}

void GameManager::onStart() {
    if (auto* ads = AdManager::Instance(engine())) ads->RequestBannerAdGamePlay();
    // The time scale belongs to the engine and not to this object, so the race sets it instead of
    // relying on what an earlier screen left.
    setGameTimeScale(engine(), 1);
    if (!isTesting) {
        Prefs& prefs = engine().prefs();
        // Levels are stored counting from 1 and indexed from 0: a stored 3 becomes index 2, and a
        // stored 0 becomes -1, which the range check below replaces. The saturating add keeps the
        // smallest int from overflowing.
        currentLevelIndex = saturatingAdd(prefs.getInt(keys::kLevel), -1);
        currentBikeIndex = BikeSelectionScript::vehicleIndex;
        // A stored number other than 0 or 1 leaves gameMode at the value it already had.
        if (prefs.getInt(keys::kGameMode) == 0) gameMode = GameMode::career;
        if (prefs.getInt(keys::kGameMode) == 1) gameMode = GameMode::ramp;
    }
    // A stored level or bike outside the lists falls back to the first one.
    auto& list = gameMode == GameMode::ramp ? ramplevels : levels;
    // Checked after the mode is known, because each mode has its own list and length. The message
    // adds 1 to match the stored numbering: index 11 is reported as level 12.
    if (currentLevelIndex < 0 || size_t(currentLevelIndex) >= list.size()) {
        engine().log().error("level " + std::to_string(currentLevelIndex + 1) + " is not one of the " +
                             std::to_string(list.size()) + " " + gameModeName(gameMode) +
                             " levels; starting level 1");
        currentLevelIndex = 0;
    }
    if (currentBikeIndex < 0 || size_t(currentBikeIndex) >= bikes.size()) {
        engine().log().error("bike " + std::to_string(currentBikeIndex) + " is not one of the " +
                             std::to_string(bikes.size()) + " bikes; riding bike 0");
        currentBikeIndex = 0;
    }

    activate(levelObjectiveScreen, true);
    activate(gameplayScreen, false);

    LevelData* level = currentLevel();
    // Index 0 is still out of range when the list is empty, which is the one way to get here.
    // Set-up ends with the objective screen showing and no bike spawned.
    if (!level) {
        engine().log().error("GameManager has no " + std::string(gameModeName(gameMode)) + " levels");
        return;
    }
    activate(level->level, true);
    // The clock runs on a copy, so counting down does not alter the level's own time.
    levelTime = level->levelTime;
    if (timeRemainingText) timeRemainingText->text = floatText(levelTime);
    activate(bikeCamera, false);
    if (GameObject* spawn = level->spawnPoint.get()) {
        Vec3 p = spawn->transform().position();
        Quat r = spawn->transform().rotation();
        if (countdownAnimations) countdownAnimations->transform().setPositionAndRotation(p, r);
        // Gives the saver a valid pose before the first checkpoint is reached; BikeTriggers
        // overwrites it at each checkpoint.
        if (checkpointPositionSaver) checkpointPositionSaver->transform().setPositionAndRotation(p, r);
    }
    activate(bikeCamera, false);
    // Replaces any cut scene set on the manager. It is empty for a level without one, and
    // ObjectiveOKButton chooses its path by that.
    startCutscene = level->cutScene;
    spawnBike();
    if (progressBar) {
        // The bar's full length is the straight line from spawn to finish: points at (0, 0, 0) and
        // (30, 0, 40) give 50. With either point missing the range is 0 to 0.
        float dist = 0;
        if (level->spawnPoint && level->finalAnimPoint)
            dist = distance(level->spawnPoint->transform().position(),
                            level->finalAnimPoint->transform().position());
        progressBar->setMax(dist);
        progressBar->setMin(0);
    }
    setMusicVolume(0.7f);
    for (auto& t : objectiveTexts)
        if (t) t->gameObject().setActive(false);
    // Entry 0 is the career text and entry 1 serves any other mode. The loop above hides them all
    // first, so at most one is left showing.
    size_t which = gameMode == GameMode::career ? 0 : 1;
    if (which < objectiveTexts.size() && objectiveTexts[which])
        objectiveTexts[which]->gameObject().setActive(true);

    designEvent(engine(), "UI_Navigation:Gameplay_Screen:Level_No_ " + indexText(), 0);
    progressionEvent(engine(), ProgressionStatus::Start, progressionName());
}

void GameManager::spawnBike() {
    // Still needed after the fallback in onStart, since the list may be empty or the chosen slot
    // unset.
    if (currentBikeIndex < 0 || size_t(currentBikeIndex) >= bikes.size() || !bikes[size_t(currentBikeIndex)])
        return;
    GameObject* bike = bikes[size_t(currentBikeIndex)].get();
    bike->setActive(true);
    // Has to be set before the lines below, because bikeBody(), setBikeRunning() and
    // bikeController() all find the bike through activeBike.
    activeBike = refTo(bike);
    if (LevelData* level = currentLevel(); level && level->spawnPoint) {
        Transform& spawn = level->spawnPoint->transform();
        // The pose goes through the physics body where there is one; the transform is written
        // directly only for a bike without a body.
        if (auto* body = bikeBody()) body->setPose(spawn.position(), spawn.rotation());
        else bike->transform().setPositionAndRotation(spawn.position(), spawn.rotation());
    }
    setCameraTarget(bike);
    // The bike stands silent and without control through the objective, cut scene and countdown,
    // until StartGamePlay switches it on.
    setBikeRunning(false);
    // The settings panel's choices: assists for young riders (on unless turned off), auto go.
    if (auto* c = bikeController()) {
        c->assist = engine().prefs().getInt(keys::kAssist, 1) != 0;
        c->autoGo = engine().prefs().getInt(keys::kAutoGo) != 0;
    }
}

void GameManager::ObjectiveOKButton() {
    playClick(*this);
    activate(levelObjectiveScreen, false);
    // The skip button only shows over a cut scene: on a level without one it would sit over the
    // countdown, and pressing it would start the countdown over.
    if (startCutscene) {
        enterPhase(RacePhase::cutScene);
        playCutScene();
        activate(skipButton, true);
    } else {
        // With nothing to play, the level joins the usual path at the point where a cut scene
        // would have ended.
        SkipCutScene();
    }
    designEvent(engine(),
                "UI_Navigation:Gameplay_Screen:Objective_OK_Button_Pressed:Level_No_" + indexText(),
                0);
}

void GameManager::playCutScene() {
    // The caller must have checked startCutscene, which is dereferenced here without a test.
    startCutscene->setActive(true);
    double duration = 0;
    if (auto* timeline = startCutscene->getComponent<Timeline>()) duration = timeline->duration();
    // Moves on half a unit before the timeline ends: a duration of 6 schedules the countdown at
    // 5.5. Pressing skip earlier cancels this call.
    invoke(&GameManager::SkipCutScene, float(duration - 0.5));
}

// The common way into the countdown: the cut scene's timer, a level without a cut scene and a
// completed rewarded video all arrive here. It can therefore run more than once in a race.
void GameManager::SkipCutScene() {
    // Drops the calls still waiting, such as the cut scene's own timed SkipCutScene, which would
    // otherwise restart the countdown midway. It must come before startCountdown(), whose new
    // calls it would also remove.
    cancelInvoke();
    activate(skipButton, false);
    activate(startCutscene, false);
    HideWatchAdPanel();
    startCountdown();
    designEvent(
        engine(),
        "UI_Navigation:Gameplay_Screen:Skip_CutScene_Button_Pressed:Level_No_" + indexText(), 0);
}

void GameManager::startCountdown() {
    enterPhase(RacePhase::countdown);
    setMusicVolume(0.5f);
    float length = 0;
    if (GameObject* c = countdownAnimations.get()) {
        // A countdown that runs again starts from its beginning, in step with its calls.
        if (c->activeSelf()) c->setActive(false);
        c->setActive(true);
        // Read after the object is switched on, so the length belongs to the countdown now
        // starting. It stays 0 without an object or an animator.
        if (auto* animator = c->getComponent<Animator>()) length = animator->currentClipLength();
    }
    if (length <= 0) engine().log().error("the countdown has no clip to time it; the race starts at once");
    invoke(&GameManager::StartGamePlay, length);
    // The bike camera comes on 1 before the start: a clip of 4 brings the camera at 3 and the race
    // at 4.
    invoke(&GameManager::EnableBikeCamera, length - 1);
}

void GameManager::EnableBikeCamera() { activate(bikeCamera, true); }

// Ends the waiting state that spawnBike() set up. Both the racing phase and isTimerOn are needed
// before onUpdate lets the clock run, so neither step can be dropped.
void GameManager::StartGamePlay() {
    activate(countdownAnimations, false);
    enterPhase(RacePhase::racing);
    setBikeRunning(true);
    activate(gameplayScreen, true);
    activate(backGroundMusic, true);
    isTimerOn = true;
    setMusicVolume(0.7f);
}

void GameManager::onUpdate() {
    // The clock stops with the phase, the timer flag or a pause. The distance bar below has no
    // such condition and follows the bike whenever there is one.
    if (racing() && isTimerOn && !isGamePaused) TimeCalculation();
    LevelData* level = currentLevel();
    // Measured as a straight line from the spawn point, like the bar's maximum, so riding back
    // towards the start lowers the bar.
    if (progressBar && activeBike && level && level->spawnPoint)
        progressBar->setValue(distance(activeBike->transform().position(),
                                       level->spawnPoint->transform().position()));
}

void GameManager::TimeCalculation() {
    // Tested before the subtraction, so time runs out on the call after it falls below 0: with
    // 0.01 left and a step of 0.02 it becomes -0.01, and the next call ends the race.
    if (!(levelTime >= 0)) {  // NaN counts as below 0
        TimeOver();
        return;
    }
    levelTime -= engine().time().deltaTime;
    // Fractions are cut off, not rounded: 42.9 shows as "0 : 42 ". From 60 upwards minutesText()
    // builds the text.
    int s = truncToInt(levelTime);
    std::string text = levelTime < 60 ? "0 : " + std::to_string(s) + " " : minutesText(s);
    if (timeRemainingText) timeRemainingText->text = text;
}

void GameManager::PauseButton() {
    playClick(*this);
    // The click is heard on every press, but a pause starts only while racing and not already
    // paused, so a repeated press does not report a second one.
    if (isGamePaused || !racing()) return;
    // This flag stops the race clock in onUpdate; the open screen is recorded separately in
    // screens_. ResumeButton has to undo both.
    isGamePaused = true;
    activate(pauseScreen, true);
    screens_.set(engine(), kPauseScreen, true);
    designEvent(engine(),
                "UI_Navigation:Gameplay_Screen:Pause_Button_Pressed:Level_No_" + indexText(), 0);
}

void GameManager::ResumeButton() {
    showInterstitial(engine());
    activate(pauseScreen, false);
    isGamePaused = false;
    // The pause entry comes off screens_ before the time scale and volume are set back to 1. That
    // volume is the game's as a whole, apart from the music source's level in setMusicVolume().
    screens_.set(engine(), kPauseScreen, false);
    setGameTimeScale(engine(), 1);
    setGameVolume(engine(), 1);
    playClick(*this);
    designEvent(engine(),
                "UI_Navigation:Gameplay_Screen:Resume_Button_Pressed:Level_No_" + indexText(), 0);
}

void GameManager::ShowWatchAdPanel() {
    // Records the panel as open under its own key, apart from the pause screen's, so closing one
    // does not clear the other.
    screens_.set(engine(), kWatchVideoPanel, true, false);
    activate(watchVideoPanel, true);
}

// Also run by a video's reward (SkipCutScene): under the pause screen the race stays paused.
void GameManager::HideWatchAdPanel() {
    // SkipCutScene() calls this whether or not the panel was opened, so each step here has to
    // tolerate a panel that is already closed.
    screens_.set(engine(), kWatchVideoPanel, false);
    setGameTimeScale(engine(), 1);
    activate(watchVideoPanel, false);
}

void GameManager::YesWatchVideoAd() {
    playClick(*this);
    // Only asks for the video and leaves the panel up. The reward arrives through the listener
    // added in onEnable, where SkipCutScene() closes the panel and starts the countdown.
    showRewardedAd(engine());
}

}  // namespace zb

// The race's outcome: finishing and paying, crashes and second chances, time over, the ways out.

#include "ads/ad_manager.hpp"
#include "foundation/progress_keys.hpp"
#include "foundation/sfx_manager.hpp"
#include "platform/engine/log.hpp"
#include "shared/payout.hpp"
#include "shared/game_pause.hpp"
#include "shared/scene_loading.hpp"
#include "shared/screen_support.hpp"
#include "gameplay/game_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/routine.hpp"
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

// An empty reference is passed over, so a screen the scene leaves unset does not stop the steps
// after it.
static void activate(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

static void setSounds(BikeController* c, bool on) {
    if (c && c->sounds) c->sounds->setActive(on);
}

// Entering the finished phase comes before any payment: a second call, say from touching the
// finish twice, then fails the racing() test and returns, so one race pays once. A paused or
// crashed bike cannot finish either.
void GameManager::LevelCompleted() {
    if (isGamePaused || !racing() || isDestroyed) return;
    enterPhase(RacePhase::finished);
    activate(gameplayScreen, false);
    // Physics stays on for 2.5 s so that the brake set below can slow the bike; the body is then
    // frozen, at the same delay as the finish animation.
    invoke(&GameManager::SetBikeKinematic, 2.5f);
    // The camera rides on with the bike until it stops and the finish animation takes over: a
    // camera left at the arch shows a child its bike riding away alone.
    if (auto* c = bikeController()) {
        c->brake = true;
        c->accelerationInput = 0;
        setSounds(c, false);
    }
    Prefs& prefs = engine().prefs();
    earning = isWatchedReplay ? 0 : 500;
    if (!isWatchedReplay) {
        // The amount, the payment and the unlock are written under one transaction, which lasts to
        // the end of this block. payEarning is not handed the sum, so kEarning has to be set
        // before the call.
        PrefsTransaction payout(prefs);
        prefs.setInt(keys::kEarning, 500);
        payEarning(prefs, engine().log(), describe(*this));
        // Ramp mode unlocks under its own key, so finishing a ramp level leaves the progress of
        // the other levels alone.
        const char* unlocked = gameMode == GameMode::ramp ? keys::kUnlockedLevelRamp : keys::kUnlockedLevel;
        unlockNextIfHighest(prefs, unlocked, prefs.getInt(keys::kLevel));
    }
    invoke(&GameManager::LevelCompleteAnimation, 2.5f);
}

void GameManager::SetBikeKinematic() {
    if (auto* body = bikeBody()) body->setKinematic(true);
}

// Swaps the ridden bike for the finish animation. The text is hidden here because
// completionSequence shows it later, at its own moment.
void GameManager::LevelCompleteAnimation() {
    activate(animatedLevelCompleteText, false);
    setBikeRunning(false);
    activate(backGroundMusic, false);
    activate(finalAnimation, true);
    activate(activeBike, false);
    // If the level, its point or the animation is missing, the animation keeps the pose it already
    // has and the sequence still runs.
    if (LevelData* level = currentLevel(); level && level->finalAnimPoint && finalAnimation) {
        Transform& point = level->finalAnimPoint->transform();
        finalAnimation->transform().setPositionAndRotation(point.position(), point.rotation());
    }
    startRoutine(completionSequence());
}

// Paces the finish after the swap. With a levelCompleteTime of 3, the ad call comes at 3 s and the
// text right after it, the completed screen at 7 s, and the counter starts at 9.5 s.
Routine GameManager::completionSequence() {
    co_await WaitSeconds{levelCompleteTime};
    showInterstitial(engine());
    activate(animatedLevelCompleteText, true);
    co_await WaitSeconds{4.0f};
    activate(levelCompletedScreen, true);
    if (SFXManager::instance) SFXManager::instance->PlayComplete();
    co_await WaitSeconds{2.5f};
    startRoutine(countEarningUp());
    progressionEvent(engine(), ProgressionStatus::Complete, progressionName());
}

// The earnings count up from 0 in equal steps at one steady beat and end on the amount after
// 2.5 s: a child reading the counter sees it only ever rise.
Routine GameManager::countEarningUp() {
    Text* text = earningText.get();
    if (!text) co_return;
    Ref<Text> target = earningText;
    text->text = " 0";
    // Each step is due at its own time from the start, so frame rounding never adds up.
    const double start = engine().time().time;
    // With 500 earned, step 1 shows 20 after 0.1 s and step 25 shows 500 after 2.5 s. Multiplying
    // in 64 bits before dividing keeps the product from overflowing and makes the last step land
    // exactly on the amount. A watched replay counts 0 throughout.
    for (int step = 1; step <= kEarningSteps; ++step) {
        double due = start + double(kEarningCountSeconds) * step / kEarningSteps;
        co_await WaitSeconds{float(due - engine().time().time)};
        // Tested again after each wait, since the label may have gone while the routine was
        // suspended.
        if (!target) co_return;
        target->text = " " + std::to_string(int64_t(earning) * step / kEarningSteps);
    }
}

// Handles a crash and leaves the phase alone unless no chance remains. A life in hand brings the
// respawn, no life with the video already used fails the race at once, and otherwise the video
// offer opens after 1 s. Once the race is finished or failed, a late crash is ignored.
void GameManager::LevelFailed() {
    if (ended()) return;
    isTimerOn = false;
    setCameraTarget(nullptr);
    if (life > 0) {
        engine().log().error("Life");
        invoke(&GameManager::OneMoreLife, 1.5f);
    } else if (isAdWatched) {
        GameFailed();
    } else {
        invoke(&GameManager::ShowWatchADOneMoreLifePanel, 1.0f);
    }
    setSounds(bikeController(), false);
}

// Second stage of the respawn: 1.5 s after the crash this screen opens, and 2.6 s later the bike
// is back, 4.1 s in all.
void GameManager::OneMoreLife() {
    activate(oneMorelifeScreen, true);
    invoke(&GameManager::OneMoreLifeCarSpawn, 2.6f);
}

void GameManager::OneMoreLifeCarSpawn() {
    activate(oneMorelifeScreen, false);
    activate(activeBike, true);
    activate(watchAdOneLifeScreen, false);
    // Until this is cleared, LevelCompleted and ResetBikeButton refuse to act.
    isDestroyed = false;
    // The game's own respawn, not a reset asked for: a replay comes to it by itself.
    placeBikeAtCheckpoint();
}

void GameManager::ResetBike() {
    ++checkpointResets;
    placeBikeAtCheckpoint();
}

// Shared by the respawn and the reset, so it undoes all that a crash switched off: timer, bike,
// camera target, running state and sounds.
void GameManager::placeBikeAtCheckpoint() {
    isTimerOn = true;
    activate(activeBike, true);
    setCameraTarget(activeBike.get());
    if (checkpointPositionSaver) {
        Transform& marker = checkpointPositionSaver->transform();
        // Only the marker's heading is kept, so the bike stands upright on a slope or after a
        // tumble: angles of (20, 90, 5) become (0, 90, 0). The bike is set down 1.6 units above
        // the marker.
        Quat upright = Quat::euler({0, marker.localEulerAngles().y, 0});
        Vec3 position = marker.position() + Vec3{0, 1.6f, 0};
        // With a body, the pose goes through physics and both velocities are zeroed; otherwise the
        // bike would carry its crash speed and spin into the new start.
        if (auto* body = bikeBody()) {
            body->setPose(position, upright);
            body->setVelocity({});
            body->setAngularVelocity({});
        } else if (activeBike) {
            activeBike->transform().setPositionAndRotation(position, upright);
        }
    }
    setBikeRunning(true);
    // The engine sounds come back with the bike, as a rider expects.
    setSounds(bikeController(), true);
}

void GameManager::ResetBikeButton() {
    playClick(*this);
    if (isDestroyed || isGamePaused || !racing()) return;
    ResetBike();
}

void GameManager::ShowWatchADOneMoreLifePanel() { activate(watchAdOneLifeScreen, true); }

void GameManager::ShowRewardedAdForOneMoreLife() {
    showRewardedAd(engine());
    // From here on, a crash with no life left goes straight to GameFailed instead of offering a
    // video again.
    isAdWatched = true;
}

void GameManager::WatchADOneMoreLife() { activate(watchAdOneLifeScreen, false); }

void GameManager::NoWatchVideoAd() {
    activate(watchAdOneLifeScreen, false);
    GameFailed();
}

void GameManager::TimeOver() {
    GameFailed();
    setSounds(bikeController(), false);
}

// The common end of a lost race, reached when time runs out, when the video is refused, or on a
// crash with no chance left. Entering the failed phase makes later LevelFailed and LevelCompleted
// calls return early.
void GameManager::GameFailed() {
    showInterstitial(engine());
    startRoutine(failureSequence());
    enterPhase(RacePhase::failed);
    setBikeRunning(false);
    setCameraTarget(nullptr);
    activate(gameplayScreen, false);
    activate(backGroundMusic, false);
    progressionEvent(engine(), ProgressionStatus::Fail, progressionName());
}

Routine GameManager::failureSequence() {
    co_await WaitSeconds{levelFailedTime};
    if (SFXManager::instance) SFXManager::instance->PlayFail();
    activate(levelFailedScreen, true);
}

// Pauses, time scale and volume are set on the engine rather than on this scene, so they are put
// back before loading; a race left from the pause screen would otherwise hand its paused state on.
void GameManager::leaveTo(bool reload) {
    showInterstitial(engine());
    screens_.closeAll(engine());
    setGameTimeScale(engine(), 1);
    isGamePaused = false;
    activate(loadingScreen, true);
    setGameVolume(engine(), 1);
    activate(pauseScreen, false);
    playClick(*this);
    loadWithBar(reload);
}

void GameManager::RestartButton() {
    leaveTo(true);
    designEvent(engine(),
                "UI_Navigation:Gameplay_Screen:Restart_Button_Pressed:Level_No_" + indexText(), 0);
}

void GameManager::HomeButton() {
    leaveTo(false);
    designEvent(engine(),
                "UI_Navigation:Gameplay_Screen:Home_Button_Pressed:Level_No_" + indexText(), 0);
}

void GameManager::NextButton() {
    showInterstitial(engine());
    activate(loadingScreen, true);
    screens_.closeAll(engine());
    setGameTimeScale(engine(), 1);
    setGameVolume(engine(), 1);
    Prefs& prefs = engine().prefs();
    // Level 9 is raised to 10 and the scene reloads to play it; from 10 on there is no next level
    // and the player goes Home, with kLevel unchanged.
    if (prefs.getInt(keys::kLevel) > 9) {
        loadWithBar(false);
    } else {
        prefs.setInt(keys::kLevel, prefs.getInt(keys::kLevel) + 1);
        loadWithBar(true);
    }
    playClick(*this);
    designEvent(engine(),
                "UI_Navigation:Gameplay_Screen:Next_Button_Pressed:Level_No_" + indexText(), 0);
}

void GameManager::loadWithBar(bool reload) {
    if (reload) setGameTimeScale(engine(), 1);
    // 0.9 × 112 fills the bar while the scene waits to activate.
    loading::ShowProgress show = [bar = loadingBar, text = loadingText](float progress) {
        Slider* s = bar.get();
        if (!s) return;
        // A progress of 0.45 gives 50.4, cut to 50, and 0.9 gives 100.8, cut to 100. The label
        // reads the value back from the slider, so the two agree.
        s->setValue(float(truncToInt(progress * 112)));
        if (Text* t = text.get()) t->text = " " + floatText(s->value()) + "%";
    };
    if (reload)
        loading::loadScene(*this, engine().activeSceneBuildIndex(), std::move(show));
    else
        loading::loadScene(*this, "Home", std::move(show));
}

}  // namespace zb

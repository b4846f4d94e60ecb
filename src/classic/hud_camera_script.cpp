/*
 * Drives one ride from scene start to scene change. onStart chooses vehicle and level, sets the
 * starting view and opens the objective screen; the buttons then move the ride on through
 * enterPhase, and the racing phase is what lets timerStep count mytime down. The finish, a crash,
 * a skipped level and time running out end in exit_.leave, while restart and Menu go through
 * leaveAfterWait. The methods that close a screen in screens_ also set the game's time scale back
 * to 1.
 */
#include "classic/hud_camera_script.hpp"

#include <algorithm>

#include "classic/get_points.hpp"
#include "classic/smooth_follow_csharp.hpp"
#include "foundation/progress_keys.hpp"
#include "platform/engine/log.hpp"
#include "shared/game_pause.hpp"
#include "shared/scene_loading.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/services.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/screen.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb {

HudCameraScript* HudCameraScript::instance = nullptr;

void HudCameraScript::reflect(TypeBuilder<HudCameraScript>& t) {
    t.staticInstance(&HudCameraScript::instance);
    t.field("pauseMenu", &HudCameraScript::pauseMenu);
    t.field("OutSideCamera", &HudCameraScript::OutSideCamera);
    t.field("target", &HudCameraScript::target);
    t.field("settingtoggle", &HudCameraScript::settingtoggle);
    t.field("isPause", &HudCameraScript::isPause);
    t.field("gameOver", &HudCameraScript::gameOver);
    t.field("cameraPosition", &HudCameraScript::cameraPosition);
    t.field("mytime", &HudCameraScript::mytime);
    t.field("timeRemaning", &HudCameraScript::timeRemaning);
    t.field("click", &HudCameraScript::click);
    t.field("Loading", &HudCameraScript::Loading);
    t.field("Spawnpoints", &HudCameraScript::Spawnpoints);
    t.field("loaderspawnobj", &HudCameraScript::loaderspawnobj);
    t.field("Loader", &HudCameraScript::Loader);
    t.field("car", &HudCameraScript::car);
    t.field("BicycleList", &HudCameraScript::BicycleList);
    t.field("levelpref", &HudCameraScript::levelpref);
    t.field("smoothFollowScript", &HudCameraScript::smoothFollowScript);
    t.field("istart", &HudCameraScript::istart);
    // Read-only, unlike the fields around it: phase_ changes through enterPhase, which also sets
    // istart and gameOver.
    t.readOnly("phase", +[](const HudCameraScript& h) { return h.phase(); });
    t.field("skipintrobtn", &HudCameraScript::skipintrobtn);
    t.field("levels", &HudCameraScript::levels);
    t.field("scoreshow", &HudCameraScript::scoreshow);
    t.field("scoress", &HudCameraScript::scoress);
    t.field("totalpoints", &HudCameraScript::totalpoints);
    t.op("switchCameraFunction", &HudCameraScript::switchCameraFunction);
    t.op("PauseButton", &HudCameraScript::PauseButton);
    t.op("pauseFunction", &HudCameraScript::pauseFunction);
    t.op("resumeFunction", &HudCameraScript::resumeFunction);
    t.op("restart", &HudCameraScript::restart);
    t.op("Menu", &HudCameraScript::Menu);
    t.op("objectiveokbutton", &HudCameraScript::objectiveokbutton);
    t.op("skipintro", &HudCameraScript::skipintro);
    t.op("skipLevelButtonClick", &HudCameraScript::skipLevelButtonClick);
    t.op("skipLevelyesButton", &HudCameraScript::skipLevelyesButton);
    t.op("skipLevelNoButton", &HudCameraScript::skipLevelNoButton);
    t.op("ResetCar1", &HudCameraScript::ResetCar1);
    t.op("SettingTootgle", &HudCameraScript::SettingTootgle);
    t.op("LevelComplete", &HudCameraScript::LevelComplete);
    t.op("FinishReached", &HudCameraScript::FinishReached);
    t.op("Crashed", &HudCameraScript::Crashed);
}

using classic::controllerOf;
using classic::setText;
using classic::show;

// levelpref counts from 1, so level 3 is levels[2]. A number outside the list or a level without
// an EndPoint gives null, which callers must test for.
GameObject* HudCameraScript::levelRoot() const {
    size_t i = size_t(levelpref - 1);
    if (levelpref < 1 || i >= levels.size()) return nullptr;
    GameObject* end = levels[i].EndPoint.get();
    return end ? end->parent() : nullptr;
}

void HudCameraScript::onCreate() {
    instance = this;
}

void HudCameraScript::onDestroy() {
    if (instance == this) instance = nullptr;
}

void HudCameraScript::onStart() {
    // Rebuilt from the children of loaderspawnobj in their order, so child 0 serves level 1. This
    // has to come before levelNumber below, which is given the size of the list.
    Spawnpoints.clear();
    if (GameObject* parent = loaderspawnobj.get())
        for (auto& child : parent->children()) Spawnpoints.push_back(refTo(child.get()));

    int v = classic::vehicleIndex(*this, BicycleList.size());
    // A negative v becomes a huge size_t and fails the test as well. Loader, target and car are
    // then empty, and the steps that need a vehicle are skipped.
    Loader = size_t(v) < BicycleList.size() ? BicycleList[size_t(v)] : Ref<GameObject>();
    target = Loader;
    // The shorter list sets the count: with 10 levels and 8 spawn points it is 8, the levels that
    // have both an entry and a place to start.
    levelpref = classic::levelNumber(*this, std::min(levels.size(), Spawnpoints.size()));
    if (engine().services().screen) engine().screen().setSleepTimeout(kSleepNever);
    if (GameObject* root = levelRoot())
        root->setActive(true);
    else
        engine().log().error(describe(*this) + ": level " + std::to_string(levelpref) +
                             " has no EndPoint");
    car = Loader;
    const int i = levelpref - 1;
    if (GameObject* vehicle = Loader.get()) {
        vehicle->setActive(true);
        placeOnSpawnPoint(*vehicle, i);
        // Has to come before the switch is set below, which reads autoGo back from the bike.
        classic::applyRidingSettings(engine(), vehicle);
    }
    // The switch shows what the vehicle will do, whatever the scene's default.
    if (Toggle* toggle = settingtoggle.get())
        if (BikeController* bike = controllerOf(Loader)) toggle->setIsOnWithoutNotify(bike->autoGo);

    // Runs before mytime takes the level's time, so this text comes from the value the field held
    // until now; timerStep overwrites it later.
    setText(timeRemaning, classic::presetTimeText(mytime));
    const LevelInfo* level = size_t(i) < levels.size() ? &levels[size_t(i)] : nullptr;
    // Without a level the time is 0, which timerStep still accepts; the ride fails once racing has
    // taken it below zero.
    mytime = level ? level->levelTime : 0;
    smoothFollowScript = OutSideCamera ? refTo(OutSideCamera->getComponent<SmoothFollowCSharp>())
                                       : Ref<SmoothFollowCSharp>();
    scoress = level ? level->levelscore : 0;
    setText(totalpoints, std::to_string(scoress) + "/");
    // Starts the cycle at its first view, and the call leaves cameraPosition at 2. car and
    // smoothFollowScript must be set by now, because the call reads both.
    cameraPosition = 1;
    switchCameraFunction();
    // The objective is up as the scene opens: nothing runs until its OK (objectiveokbutton).
    screens_.set(engine(), kObjective, true, false);
}

// Checks what it needs before it moves anything: an index outside the list returns silently, a
// spawn point without a child logs an error, and either way the vehicle stays where it was. The
// index counts from 0 but the log line from 1, so index 4 is reported as spawn point 5.
void HudCameraScript::placeOnSpawnPoint(GameObject& vehicle, int levelIndex) {
    if (levelIndex < 0 || size_t(levelIndex) >= Spawnpoints.size()) return;
    GameObject* spawn = Spawnpoints[size_t(levelIndex)].get();
    GameObject* start = spawn ? spawn->child(0) : nullptr;
    if (!start) {
        engine().log().error(describe(*this) + ": spawn point " + std::to_string(levelIndex + 1) +
                             " has no start child");
        return;
    }
    Vec3 p = start->transform().position();
    Quat r = start->transform().rotation();
    if (auto* body = vehicle.getComponent<RigidBody>())
        body->setPose(p, r);
    else
        vehicle.transform().setPositionAndRotation(p, r);
}

// cameraPosition names the view the next press brings, not the one on screen. Starting from 1, the
// presses give a low outside view (distance 3, height 1.5), a high one (3.36 and 4.75), the
// vehicle's own camera, and then the first again. The own camera is the vehicle's child 0 and may
// be absent.
void HudCameraScript::switchCameraFunction() {
    playOwnClip(*this, click);
    GameObject* ownCamera = car ? car->child(0) : nullptr;
    SmoothFollowCSharp* follow = smoothFollowScript.get();
    switch (cameraPosition) {
        case 1:
            show(OutSideCamera, true);
            if (ownCamera) ownCamera->setActive(false);
            if (follow) {
                follow->distance = 3;
                follow->height = 1.5f;
            }
            cameraPosition = 2;
            break;
        // Only the follow distances change here: the step relies on case 1 having turned the
        // outside camera on and the vehicle's own camera off.
        case 2:
            if (follow) {
                follow->distance = 3.36f;
                follow->height = 4.75f;
            }
            cameraPosition = 3;
            break;
        case 3:
            show(OutSideCamera, false);
            if (ownCamera) ownCamera->setActive(true);
            cameraPosition = 1;
            break;
        default:
            break;
    }
}

void HudCameraScript::onUpdate() {
    setText(scoreshow, std::to_string(GetPoints::instance ? GetPoints::instance->score : 0));
    // ResetCar1 takes its position from this object, so the copy has to continue while resets are
    // possible.
    if (GameObject* vehicle = car.get()) transform().setPosition(vehicle->transform().position());
    timerStep();
}

void HudCameraScript::timerStep() {
    // Exactly zero still counts as time left. With 0.01 s left and a frame of 0.02 s, mytime
    // becomes -0.01 and the text is still written; the next update leaves. mytime then stays
    // negative, so this branch runs again on each later update.
    if (!(mytime >= 0)) {  // NaN counts as run out
        enterPhase(RacePhase::failed);
        exit_.leave(*this, 0, 0, classic::kTimeUp);
        return;
    }
    // The intro flight is no riding time: the clock starts when it ends or is skipped.
    if (istart) mytime -= engine().time().deltaTime;
    setText(timeRemaning, classic::timerText(mytime));
}

void HudCameraScript::PauseButton() {
    playOwnClip(*this, click);
    pauseFunction();
}

void HudCameraScript::pauseFunction() {
    isPause = true;
    screens_.set(engine(), kPauseMenu, true, false);
    show(pauseMenu, true);
}

void HudCameraScript::resumeFunction() {
    isPause = false;
    show(pauseMenu, false);
    screens_.set(engine(), kPauseMenu, false);
    setGameTimeScale(engine(), 1);
}

void HudCameraScript::leaveAfterWait(const char* scene) {
    playOwnClip(*this, click);
    // The screens are closed and time is set running before the load is requested, so its
    // two-second wait does not begin under a pause.
    screens_.closeAll(engine());
    setGameTimeScale(engine(), 1);
    show(Loading, true);
    loading::loadSceneAfter(*this, kLeaveSeconds, scene, nullptr);
}

void HudCameraScript::restart() {
    leaveAfterWait("Game Play");
}

void HudCameraScript::Menu() {
    leaveAfterWait(kClassicMainMenuScene);
}

// The flags follow the phase asked for, while phase_ takes whatever advancePhase returns for the
// old and new phase. Nothing in this class sets either flag back to false.
void HudCameraScript::enterPhase(RacePhase next) {
    if (next == RacePhase::racing) istart = true;
    if (next == RacePhase::failed) gameOver = true;
    phase_ = advancePhase(phase_, next);
}

// Game time runs from here but the level's clock does not: istart stays false until the racing
// phase is entered.
void HudCameraScript::objectiveokbutton() {
    enterPhase(RacePhase::cutScene);
    screens_.set(engine(), kObjective, false);
    setGameTimeScale(engine(), 1);
}

void HudCameraScript::skipintro() {
    enterPhase(RacePhase::racing);
    show(skipintrobtn, false);
    show(OutSideCamera, true);
    if (GameObject* root = levelRoot())
        if (GameObject* intro = root->child(1)) intro->setActive(false);
}

void HudCameraScript::skipLevelButtonClick() {
    playOwnClip(*this, click);
    screens_.set(engine(), kSkipLevel, true, false);
}

void HudCameraScript::skipLevelyesButton() {
    screens_.set(engine(), kSkipLevel, false);
    setGameTimeScale(engine(), 1);
    // A skip earns nothing: without the zeros "Game Over" would pay the last level's earnings
    // again.
    exit_.leave(*this, 0, 0, classic::kLevelSkipped);
}

void HudCameraScript::skipLevelNoButton() {
    screens_.set(engine(), kSkipLevel, false);
    setGameTimeScale(engine(), 1);
    // Also closes the pause menu and clears isPause, so answering No leads straight back to the
    // ride even if the question was opened from that menu.
    resumeFunction();
}

void HudCameraScript::ResetCar1() {
    GameObject* vehicle = car.get();
    if (!vehicle) return;
    ++vehicleResets;
    // onUpdate keeps this object on the vehicle, so the point is 3 units above where the vehicle
    // was at the last update.
    Vec3 p = transform().position() + Vec3{0, 3, 0};
    // Upright on its heading, so a bike stuck on its side comes back ready to ride.
    Quat upright = Quat::euler({0, vehicle->transform().eulerAngles().y, 0});
    if (auto* body = vehicle->getComponent<RigidBody>()) {
        body->setPose(p, upright);
        // Without these two calls the vehicle would carry its old speed and spin into the new
        // pose.
        body->setVelocity({});
        body->setAngularVelocity({});
    } else {
        vehicle->transform().setPositionAndRotation(p, upright);
    }
}

// Stores 0 for on and 1 for off before the settings are applied to the vehicle in use. Without a
// toggle the stored value stays as it is and the settings are simply applied again.
void HudCameraScript::SettingTootgle() {
    if (Toggle* toggle = settingtoggle.get())
        engine().prefs().setInt(keys::kControl, toggle->isOn() ? 0 : 1);
    classic::applyRidingSettings(engine(), car.get());
}

// Passes the whole seconds left, cut off and not rounded. The clock runs on during the wait after
// the finish, so 12.7 s left at the line is about 10.7 s here and counts as 10.
void HudCameraScript::LevelComplete() {
    exit_.leave(*this, classic::kCompletedEarning, truncToInt(mytime), classic::kLevelComplete);
}

void HudCameraScript::FinishReached() {
    if (phase_ == RacePhase::finished || exit_.leaving()) return;
    int score = GetPoints::instance ? GetPoints::instance->score : 0;
    // Too few points end the ride just as a crash does: with 50 asked for, 40 fails and exactly 50
    // passes.
    if (score < scoress) {
        Crashed();
        return;
    }
    // Entered before the wait starts, because Crashed and FinishReached both test for this phase:
    // a crash or second finish contact in those seconds is ignored.
    enterPhase(RacePhase::finished);
    // The vehicle stops over the line for a moment, as in the level scenes; the time runs on.
    if (BikeController* bike = controllerOf(car)) bike->brake = true;
    startRoutine(completeAfterFinish());
}

Routine HudCameraScript::completeAfterFinish() {
    co_await WaitSeconds{kFinishSeconds};
    LevelComplete();
}

void HudCameraScript::Crashed() {
    if (phase_ == RacePhase::finished) return;
    exit_.leave(*this, 0, 0, classic::kCrash);
}

}  // namespace zb

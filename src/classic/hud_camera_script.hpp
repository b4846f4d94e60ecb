#pragma once
// Runs one classic level in "Game Play", the scene that holds every classic level and vehicle:
// activates the chosen level and vehicle, puts the vehicle on the level's spawn point, counts
// the level's time down, shows time and score, and cycles the outside camera views. Its buttons
// pause, restart, skip, reset the vehicle and switch auto go; every way out is a scene load.
//
// The level ends through the scene: a TriggerRelay on each vehicle calls FinishReached at the
// finish ("EndPoint") and Crashed at a crash volume ("GameOver"), as LookAtCheckPoint does in the
// level scenes.

#include <vector>

#include "classic/classic_support.hpp"
#include "classic/level_info.hpp"
#include "shared/race_phase.hpp"
#include "shared/screen_pauses.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Text;
class Toggle;
class SmoothFollowCSharp;

class HudCameraScript : public Component {
    ZB_COMPONENT(HudCameraScript)
public:
    static HudCameraScript* instance;

    Ref<GameObject> pauseMenu;
    Ref<GameObject> OutSideCamera;
    Ref<GameObject> target;
    Ref<Toggle> settingtoggle;
    bool isPause = false;   // the pause panel is up; not a phase
    bool gameOver = false;  // the phase's flags, written only by enterPhase: time ran out
    int cameraPosition = 0;
    float mytime = 0;
    Ref<Text> timeRemaning;
    std::shared_ptr<AudioClip> click;
    Ref<GameObject> Loading;
    std::vector<Ref<GameObject>> Spawnpoints;
    Ref<GameObject> loaderspawnobj;
    Ref<GameObject> Loader;
    Ref<GameObject> car;
    std::vector<Ref<GameObject>> BicycleList;
    int levelpref = 0;
    Ref<SmoothFollowCSharp> smoothFollowScript;
    bool istart = false;  // the intro ended and the clock runs
    Ref<GameObject> skipintrobtn;
    std::vector<LevelInfo> levels;
    Ref<Text> scoreshow;
    int scoress = 0;
    Ref<Text> totalpoints;

    static constexpr float kLeaveSeconds = 2;
    static constexpr float kFinishSeconds = 2;

    // Times ResetCar1 ran, whatever asked for it, so a ride recorder sees every such reset.
    int vehicleResets = 0;

    static void reflect(TypeBuilder<HudCameraScript>& t);

    // Objective until its OK, the intro until it is skipped, then racing until the finish or
    // time over. There is no countdown here; a crash leaves for "Game Over" at once.
    RacePhase phase() const { return phase_; }

    void onCreate() override;
    void onDestroy() override;
    void onStart() override;
    void onUpdate() override;

    void switchCameraFunction();
    void PauseButton();
    void pauseFunction();
    void resumeFunction();
    void restart();
    void Menu();
    void objectiveokbutton();
    void skipintro();
    void skipLevelButtonClick();
    void skipLevelyesButton();
    void skipLevelNoButton();
    void ResetCar1();
    void SettingTootgle();
    void LevelComplete();
    // Bound by the scene to the vehicles' finish and crash relays.
    void FinishReached();
    void Crashed();

    const classic::LevelExit& exit() const { return exit_; }

private:
    GameObject* levelRoot() const;
    void placeOnSpawnPoint(GameObject& vehicle, int levelIndex);
    void timerStep();
    void leaveAfterWait(const char* scene);
    Routine completeAfterFinish();

    void enterPhase(RacePhase next);

    classic::LevelExit exit_;
    RacePhase phase_ = RacePhase::objective;
    enum Screen : unsigned { kObjective, kPauseMenu, kSkipLevel };
    ScreenPauses screens_;
};

}  // namespace zb

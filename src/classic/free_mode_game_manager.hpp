#pragma once
// The controller of a classic level scene ("Level1" ... "Level15"): reads the chosen level and
// vehicle, activates the vehicle, holds the game frozen under the objective dialog, then runs the
// countdown and the score display until the level ends: the finish with enough points
// (LookAtCheckPoint calls LevelComplete), time over, or a crash. Every ending stores its result
// and loads "Game Over". Pause, resume, restart and back to the menu are its buttons.

#include <vector>

#include "classic/classic_support.hpp"
#include "shared/race_phase.hpp"
#include "shared/screen_pauses.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Text;
class Slider;

class FreeModeGameManager : public Component {
    ZB_COMPONENT(FreeModeGameManager)
public:
    static FreeModeGameManager* instance;

    Ref<GameObject> pauseMenu;
    float mytime = 0;     // seconds left; before start the editor value of the first time text
    float totalTime = 0;  // seconds allowed
    int cameraPosition = 0;
    Ref<GameObject> CameraTarget;
    Ref<Text> timeRemaning;
    std::shared_ptr<AudioClip> click;
    Ref<GameObject> Loading;
    Ref<GameObject> Loader;  // the active vehicle
    Ref<Slider> loadingbar;
    std::vector<Ref<GameObject>> CarsList;
    Ref<Text> scoreshow;
    Ref<Text> totalpoints;
    int scoress = 0;  // points needed at the finish
    Ref<GameObject> FinalPoint;
    Ref<GameObject> controls;
    Ref<GameObject> skip;
    Ref<GameObject> objectivedialoge;
    Ref<GameObject> maincamera;
    Ref<GameObject> animcamera;
    bool check = false;  // the timer runs; written only by enterPhase, on racing
    int levelpref = 0;

    // Levels up to this one open with their intro camera.
    static constexpr int kLastIntroLevel = 3;

    static void reflect(TypeBuilder<FreeModeGameManager>& t);

    // Objective until its OK, the intro on the first levels until it is skipped, then racing
    // until the finish or time over. There is no countdown; a crash or too few points leave for
    // "Game Over" through the checkpoint logic.
    RacePhase phase() const { return phase_; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    void objectiveok();
    void SkipIntro();
    void switchCameraFunction();
    void pauseFunction();
    void resumeFunction();
    void restart();
    void Menu();
    void TimeCalcultion();
    void LevelComplete();
    void TimeOver();

    // The level's one way out to "Game Over" (LookAtCheckPoint leaves through it too).
    classic::LevelExit& exit() { return exit_; }

private:
    void enterPhase(RacePhase next);
    void designEvent(const std::string& name);
    void startRiding();
    void leaveFor(const std::string& scene, const std::string& event);

    classic::LevelExit exit_;
    RacePhase phase_ = RacePhase::objective;
    enum Screen : unsigned { kObjective, kPauseMenu };
    ScreenPauses screens_;
};

}  // namespace zb

#pragma once
// The race controller of the scene "GamePlay": reads the chosen mode, level and bike, runs the
// objective screen, the cut scene, the countdown and the race with its timer and distance bar,
// and (game_manager_outcome.cpp) the finish, crashes, second chances and the ways out.

#include <vector>

#include "shared/race_phase.hpp"
#include "shared/screen_pauses.hpp"
#include "gameplay/level_data.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Text;
class Slider;
class BikeController;
class BikeCamera;
class RigidBody;
class AudioSource;

class GameManager : public Component {
    ZB_COMPONENT(GameManager)
public:
    // May be null; LifeHearts checks it before reading life.
    static GameManager* instance;

    std::vector<LevelData> levels;
    std::vector<LevelData> ramplevels;
    std::vector<Ref<GameObject>> bikes;
    // The phase's flags as scene data and scripts read them, written only by enterPhase:
    // isGameStarted once racing began (never cleared in the scene), isLevelCompleted once
    // finished, isLevelFailed once failed. The pause screen and the crash (isTimerOn,
    // isDestroyed) sit inside a phase.
    bool isGamePaused = false;
    bool isGameStarted = false;
    bool isLevelCompleted = false;
    bool isLevelFailed = false;
    bool isTimerOn = false;
    bool isDestroyed = false;
    Ref<GameObject> levelObjectiveScreen;
    Ref<GameObject> gameplayScreen;
    Ref<GameObject> levelCompletedScreen;
    Ref<GameObject> levelFailedScreen;
    Ref<GameObject> oneMorelifeScreen;
    Ref<GameObject> pauseScreen;
    Ref<GameObject> finalAnimation;
    Ref<GameObject> loadingScreen;
    Ref<GameObject> animatedLevelCompleteText;
    Ref<GameObject> startCutscene;
    Ref<GameObject> skipButton;
    Ref<GameObject> countdownAnimations;
    Ref<GameObject> bikeCamera;
    Ref<GameObject> backGroundMusic;
    Ref<GameObject> nitroEffects;
    Ref<GameObject> watchAdOneLifeScreen;
    int totalLevelScore = 0;
    int currentBikeIndex = 0;
    int currentLevelIndex = 0;
    int life = 0;
    std::vector<Ref<Text>> objectiveTexts;
    Ref<Text> timeRemainingText;
    Ref<Text> loadingText;
    Ref<Slider> loadingBar;
    float levelCompleteTime = 0;
    float levelFailedTime = 0;
    float levelTime = 0;
    int earning = 0;
    Ref<Text> earningText;
    Ref<GameObject> activeBike;
    Ref<GameObject> checkpointPositionSaver;
    bool isTesting = false;
    Ref<Slider> progressBar;
    GameMode gameMode = GameMode::career;
    Ref<GameObject> watchVideoPanel;
    bool isAdWatched = false;
    // The race is a recorded ride being watched: finishing it pays and unlocks nothing.
    bool isWatchedReplay = false;
    // Times ResetBike ran, whatever asked for it, so a ride recorder sees every such reset.
    int checkpointResets = 0;

    static void reflect(TypeBuilder<GameManager>& t);

    RacePhase phase() const { return phase_; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // The race.
    void ObjectiveOKButton();
    void SkipCutScene();
    void ShowWatchAdPanel();
    void HideWatchAdPanel();
    void YesWatchVideoAd();
    void EnableBikeCamera();
    void StartGamePlay();
    void TimeCalculation();
    void PauseButton();
    void ResumeButton();

    // The outcome.
    void LevelCompleted();
    void SetBikeKinematic();
    void LevelCompleteAnimation();
    void LevelFailed();
    void OneMoreLife();
    void OneMoreLifeCarSpawn();
    // Puts the bike back at its checkpoint (the RESET button, or anything else asking for it).
    void ResetBike();
    void ResetBikeButton();
    void ShowWatchADOneMoreLifePanel();
    void ShowRewardedAdForOneMoreLife();
    void WatchADOneMoreLife();
    void NoWatchVideoAd();
    void TimeOver();
    void GameFailed();
    void RestartButton();
    void HomeButton();
    void NextButton();

private:
    void enterPhase(RacePhase next);
    bool racing() const { return phase_ == RacePhase::racing; }
    bool ended() const { return phase_ >= RacePhase::finished; }

    RacePhase phase_ = RacePhase::objective;
    enum Screen : unsigned { kPauseScreen, kWatchVideoPanel };
    ScreenPauses screens_;

    void placeBikeAtCheckpoint();
    LevelData* currentLevel();
    std::string indexText() const { return std::to_string(currentLevelIndex); }
    std::string progressionName() const;
    void spawnBike();
    void playCutScene();
    void startCountdown();
    BikeController* bikeController() const;
    BikeCamera* camera() const;
    RigidBody* bikeBody() const;
    AudioSource* bikeAudio() const;
    void setBikeRunning(bool on);
    void setCameraTarget(GameObject* target);
    void setMusicVolume(float v);
    void leaveTo(bool reload);
    void loadWithBar(bool reload);

    Routine completionSequence();
    Routine countEarningUp();
    static constexpr int kEarningSteps = 25;
    static constexpr float kEarningCountSeconds = 2.5f;
    Routine failureSequence();
};

}  // namespace zb

// The per-scene classic level controller: what a level scene reads at start, the frozen objective,
// the intro of the first levels, the countdown and its texts, and the ways out.

#include "classic/classic_support.hpp"
#include "level_scene.hpp"
#include "platform/audio/audio_system.hpp"

namespace zb {
namespace {

using test::LevelScene;

// Drives the level controller of a LevelScene through a whole run and checks the state after each
// step. The scene starts frozen under the objective; objectiveok releases time, the first levels
// then wait in an intro until SkipIntro, and only after that does the countdown run. A run ends
// through LevelComplete or through the time running out, and either one leaves its result in the
// preferences for the Game Over scene to read. The tests set mytime directly to reach an ending
// quickly, and the two time formatters are checked on their own first.
TEST(ClassicTimerText, WholeSecondsBelowAMinuteThenMinutesAndTwoDigitSeconds) {
    struct Case {
        float left;
        const char* shown;
    };
    // Fractions are cut, not rounded: 59.9 stays 59Sec and does not become 1:00. Seconds are
    // padded to two digits only beside minutes, so 65.5 reads 1:05 while 5.0 reads 5Sec. A
    // negative time shows as 0Sec.
    for (Case c : {Case{75.5f, "1:15"},
                   {65.5f, "1:05"},
                   {60.0f, "1:00"},
                   {59.9f, "59Sec"},
                   {59.4f, "59Sec"},
                   {5.0f, "5Sec"},
                   {0.4f, "0Sec"},
                   {-0.5f, "0Sec"},
                   {600.0f, "10:00"}})
        EXPECT_EQ(classic::timerText(c.left), c.shown) << c.left;
    EXPECT_EQ(classic::presetTimeText(12.7f), " 12 Sec");
}

TEST(FreeModeGameManager, ALevelSceneReadsLevelAndVehicleAndStaysFrozenUntilTheObjectiveOK) {
    LevelScene s(4, 2);
    EXPECT_EQ(s.gm->levelpref, 4);
    // The stored vehicle number counts from one, so vehicle 2 is index 1 of the list.
    EXPECT_EQ(s.bike(), s.vehicles[1]);
    EXPECT_TRUE(s.vehicles[1]->activeSelf());
    EXPECT_FALSE(s.vehicles[0]->activeSelf());
    EXPECT_EQ(s.w.engine->timeScale(), 0);
    EXPECT_EQ(s.w.screen.sleepTimeout(), kSleepNever);
    // The label shows a preset of 12 although mytime already holds 90; the two agree only once the
    // countdown writes the text.
    EXPECT_EQ(s.timeText->text, " 12 Sec");
    EXPECT_EQ(s.targetText->text, "/30");
    EXPECT_EQ(s.gm->mytime, 90);
    EXPECT_EQ(s.gm->cameraPosition, 2);
    EXPECT_TRUE(s.maincamera->activeSelf());
    EXPECT_FALSE(s.animcamera->activeSelf());
    // The space before the 4 belongs to this event name. The button events further down are
    // written without it.
    EXPECT_TRUE(s.w.sent("UI_Navigation:Gameplay_Screen:LevelNum_ 4"));
    // Stops the test on an empty list, since calling back() on one is undefined.
    ASSERT_FALSE(s.w.analytics.events().empty());
    EXPECT_EQ(s.w.analytics.events().back().name, "LevelNum_4");
    EXPECT_EQ(s.w.analytics.events().back().status, ProgressionStatus::Start);

    // With the time scale at 0, two seconds of frames must take nothing from the level time.
    s.w.seconds(2);
    EXPECT_EQ(s.gm->mytime, 90);
    EXPECT_FALSE(s.controller().enabled());

    s.gm->objectiveok();
    EXPECT_EQ(s.w.engine->timeScale(), 1);
    EXPECT_FALSE(s.objective->activeSelf());
    EXPECT_TRUE(s.gm->check);
    EXPECT_TRUE(s.controls->activeSelf());
    EXPECT_FALSE(s.skip->activeSelf());
    EXPECT_TRUE(s.controller().enabled());
    EXPECT_TRUE(s.w.sent("UI_Navigation:Gameplay_Screen:Objective_OK_Button_Pressed:LevelNum_4"));
    s.w.seconds(1);
    EXPECT_NEAR(s.gm->mytime, 89, 0.02f);
    // Exactly 89 would read 1:29. The text is cut to whole seconds, so 1:28 means the time shown
    // has already slipped just under 89, within the tolerance above.
    EXPECT_EQ(s.timeText->text, "1:28");
}

TEST(FreeModeGameManager, TheFirstThreeLevelsPlayTheirIntroWithTheTimeStandingUntilSkip) {
    // Level 3 is the last with an intro, the upper edge of the rule; the test before this one
    // covers level 4, the first without.
    LevelScene s(3, 1);
    EXPECT_FALSE(s.maincamera->activeSelf());
    EXPECT_TRUE(s.animcamera->activeSelf());
    s.gm->objectiveok();
    EXPECT_EQ(s.w.engine->timeScale(), 1);
    EXPECT_TRUE(s.skip->activeSelf());
    EXPECT_FALSE(s.controls->activeSelf());
    // Time does run here, as the time scale is 1, so what holds mytime at exactly 90 is the
    // waiting intro and not a frozen engine.
    s.w.seconds(1);
    EXPECT_EQ(s.gm->mytime, 90);
    EXPECT_FALSE(s.controller().enabled());

    s.gm->SkipIntro();
    EXPECT_TRUE(s.maincamera->activeSelf());
    EXPECT_FALSE(s.animcamera->activeSelf());
    EXPECT_FALSE(s.skip->activeSelf());
    EXPECT_TRUE(s.controls->activeSelf());
    EXPECT_TRUE(s.controller().enabled());
    EXPECT_TRUE(s.w.sent("UI_Navigation:Gameplay_Screen:Skip_Intro_Button_Pressed:LevelNum_3"));
    s.w.seconds(1);
    EXPECT_LT(s.gm->mytime, 90);
}

TEST(FreeModeGameManager, TheCameraButtonCyclesItsViewNumber) {
    LevelScene s(5, 1);
    EXPECT_EQ(s.gm->cameraPosition, 2);
    // The view number goes 2, 3, 1 and back to 2, so three presses make a full round.
    for (int next : {3, 1, 2}) {
        s.gm->switchCameraFunction();
        EXPECT_EQ(s.gm->cameraPosition, next);
    }
    EXPECT_EQ(s.gm->CameraTarget.get(), s.maincamera);
    // A number outside 1 to 3 matches no view, and the press must leave it as it is.
    s.gm->cameraPosition = 7;
    s.gm->switchCameraFunction();
    EXPECT_EQ(s.gm->cameraPosition, 7);
}

TEST(FreeModeGameManager, TimeRunningOutShowsZeroThenStoresTimeUpAndLoadsGameOverOnce) {
    LevelScene s(6, 1);
    s.ride();
    // Stands for the earning of an earlier level. Running out of time has to overwrite it with 0,
    // or Game Over would pay it again.
    s.w.prefs.setInt("Earning", 150);
    s.gm->mytime = 0.01f;
    // This frame is longer than the 0.01 left, so the time drops below zero and the text reads
    // 0Sec. The ending is noticed only on the next frame, which is why nothing is stored yet.
    s.w.frames(1);
    EXPECT_EQ(s.timeText->text, "0Sec");
    EXPECT_EQ(s.w.prefs.getString("GameOver"), "");
    s.w.frames(1);
    EXPECT_EQ(s.w.prefs.getString("GameOver"), "TimeUp");
    EXPECT_EQ(s.w.prefs.getInt("Earning"), 0);
    EXPECT_EQ(s.w.prefs.getInt("Time"), 0);
    ASSERT_TRUE(s.w.reaches("Game Over"));
    // A second load would put another Scene object in place, so comparing the pointers catches it
    // even though the name would be the same.
    Scene* gameOver = s.w.engine->activeScene();
    s.w.frames(10);
    EXPECT_EQ(s.w.engine->activeScene(), gameOver) << "Game Over was loaded a second time";
}

TEST(FreeModeGameManager, CompletingStoresTheWholeSecondsLeftAndTheEarning) {
    LevelScene s(7, 1);
    s.ride();
    // No frame runs between this and LevelComplete, so 42.7 arrives unchanged and is stored as 42.
    s.gm->mytime = 42.7f;
    s.gm->LevelComplete();
    EXPECT_EQ(s.w.prefs.getInt("Time"), 42);
    EXPECT_EQ(s.w.prefs.getInt("Earning"), 150);
    EXPECT_EQ(s.w.prefs.getString("GameOver"), "LevelComplete");
    EXPECT_TRUE(s.w.reaches("Game Over"));
}

TEST(FreeModeGameManager, AStoredVehicleOutsideTheListRidesTheFirstWithAnErrorLine) {
    // One below the range, a negative number and one past the six vehicles. Each falls back to the
    // first vehicle, and the error line names the stored value.
    for (int stored : {0, -2, 7}) {
        LevelScene s(4, stored);
        EXPECT_EQ(s.bike(), s.vehicles[0]) << stored;
        EXPECT_TRUE(s.vehicles[0]->activeSelf()) << stored;
        EXPECT_TRUE(
            s.w.loggedError("\"Vehicle\" " + std::to_string(stored) + " is not one of the 6"))
            << stored;
    }
}

TEST(FreeModeGameManager, AStoredLevelWithoutASceneIsTheLevelOfTheSceneWithAnErrorLine) {
    for (int stored : {0, -3, 16}) {
        LevelScene s(stored, 1);  // the fixture's scene is "Level4"
        EXPECT_EQ(s.gm->levelpref, 4) << stored;
        // The corrected number is written back, because later scenes read the level from the
        // preferences and not from this controller.
        EXPECT_EQ(s.w.prefs.getInt("Level"), 4) << "Game Over leads on from level 4";
        EXPECT_TRUE(s.w.loggedError("\"Level\" " + std::to_string(stored) +
                                    " has no level scene; playing level 4"))
            << stored;
        EXPECT_TRUE(s.w.sent("UI_Navigation:Gameplay_Screen:LevelNum_ 4")) << stored;
        // 0 and -3 lie below the intro limit of 3, so this holds only if the choice of camera uses
        // the corrected level and not the stored one.
        EXPECT_TRUE(s.maincamera->activeSelf()) << "no intro for level 4";
    }
}

TEST(FreeModeGameManager, PauseFreezesAndMutesUntilResume) {
    LevelScene s(4, 1);
    s.ride();
    s.w.frames(1);
    auto* audio = s.w.engine->system<AudioSystem>();
    s.gm->pauseFunction();
    EXPECT_EQ(s.w.engine->timeScale(), 0);
    EXPECT_EQ(audio->listenerVolume(), 0);
    EXPECT_TRUE(s.pause->activeSelf());
    EXPECT_FALSE(s.controls->activeSelf());
    // Taken after the pause, so any later difference comes from time that ran while paused.
    float left = s.gm->mytime;
    std::string shown = s.timeText->text;
    s.w.seconds(2);
    EXPECT_EQ(s.gm->mytime, left);
    EXPECT_EQ(s.timeText->text, shown);
    s.gm->resumeFunction();
    EXPECT_EQ(s.w.engine->timeScale(), 1);
    EXPECT_EQ(audio->listenerVolume(), 1);
    EXPECT_FALSE(s.pause->activeSelf());
    EXPECT_TRUE(s.controls->activeSelf());
    EXPECT_TRUE(s.w.sent("UI_Navigation:Gameplay_Screen:Pause_Screen_Opened:LevelNum_4"));
    EXPECT_TRUE(s.w.sent("UI_Navigation:Gameplay_Screen:Resume_Button_Pressed:LevelNum_4"));
}

TEST(FreeModeGameManager, RestartReloadsTheLevelByNameAndMenuLoadsTheMainMenuWithTimeRunning) {
    struct Case {
        void (FreeModeGameManager::*button)();
        const char* scene;
        const char* event;
    };
    for (Case c : {Case{&FreeModeGameManager::restart, "Level4",
                        "UI_Navigation:Gameplay_Screen:Restart_Button_Pressed:LevelNum_4"},
                   Case{&FreeModeGameManager::Menu, "Main Menu",
                        "UI_Navigation:Gameplay_Screen:Menu_Button_Pressed:LevelNum_4"}}) {
        LevelScene s(4, 1);
        s.ride();
        // Pausing first sets the time scale and the volume to 0. Both buttons have to restore
        // them, or the next scene would open frozen and silent.
        s.gm->pauseFunction();
        (s.gm->*c.button)();
        EXPECT_EQ(s.w.engine->timeScale(), 1);
        EXPECT_EQ(s.w.engine->system<AudioSystem>()->listenerVolume(), 1);
        EXPECT_TRUE(s.loading->activeSelf());
        EXPECT_TRUE(s.w.sent(c.event));
        EXPECT_TRUE(s.w.reaches(c.scene)) << c.scene;
    }
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

// The phase the per-scene controller is in, and the timer flag that follows it: an intro level
// waits in its intro after the OK, a later one rides at once; either way out ends it for good.
TEST(FreeModeGameManager, ThePhaseMovesForwardAndTheTimerFlagFollowsIt) {
    struct Case {
        const char* name;
        int level;
        RacePhase afterOk;
        bool timeOver;
        RacePhase end;
    };
    // The timer flag must be false in cutScene and true from racing on, so the intro rows need
    // SkipIntro before they can end, while level 4 is racing straight after the OK.
    const Case cases[] = {
        {"intro level, finished", 1, RacePhase::cutScene, false, RacePhase::finished},
        {"intro level, time over", 1, RacePhase::cutScene, true, RacePhase::failed},
        {"later level, finished", 4, RacePhase::racing, false, RacePhase::finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LevelScene s(c.level, 1);
        EXPECT_EQ(s.gm->phase(), RacePhase::objective);
        s.gm->objectiveok();
        EXPECT_EQ(s.gm->phase(), c.afterOk);
        EXPECT_EQ(s.gm->check, c.afterOk == RacePhase::racing);
        if (c.afterOk != RacePhase::racing) s.gm->SkipIntro();
        EXPECT_EQ(s.gm->phase(), RacePhase::racing);
        EXPECT_TRUE(s.gm->check);
        if (c.timeOver) {
            // Already below zero, so a single frame is enough to end the run; starting from a
            // small positive time takes two.
            s.gm->mytime = -1;
            s.w.frames(1);
        } else {
            s.gm->LevelComplete();
        }
        EXPECT_EQ(s.gm->phase(), c.end);
        // Both calls come too late. A finished run must not return to racing, and a run that
        // failed on time must not turn into a finished one.
        s.gm->objectiveok();
        s.gm->LevelComplete();
        EXPECT_EQ(s.gm->phase(), c.timeOver ? RacePhase::failed : RacePhase::finished)
            << "nothing reopens or changes an ended level";
    }
}

}  // namespace
}  // namespace zb

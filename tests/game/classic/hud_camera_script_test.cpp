// The single-scene classic HUD ("Game Play"): start-up on the chosen level and vehicle, the camera
// views, the timer, pause, skip, the finish and crash relays, reset and the controls toggle.

#include "classic/hud_camera_script.hpp"

#include <array>

#include "classic/get_points.hpp"
#include "classic/smooth_follow_csharp.hpp"
#include "classic/trigger_relay.hpp"
#include "level_scene.hpp"
#include "platform/ui/toggle.hpp"

namespace zb {
namespace {

// Sets up the single-scene HUD with three levels, six vehicles, spawn points and an outside
// camera, and lets the tests play runs on it. Level, vehicle and control setting come in through
// the preferences; the first frame makes the HUD pick its level root, place the bike and load that
// level's time and score. From there a run goes from the frozen objective through the intro to
// racing, and a finish, crash, skip or time over leaves its result in the preferences before Game
// Over loads. References and lists must be filled before that frame.
struct HudScene {
    test::ClassicWorld w;
    HudCameraScript* hud = nullptr;
    std::array<GameObject*, 3> roots{};
    std::array<GameObject*, 3> finishes{};
    std::array<GameObject*, 6> vehicles{};
    GameObject *outside, *pause, *loading, *skipIntro;
    SmoothFollowCSharp* follow = nullptr;
    Toggle* toggle = nullptr;
    Text *timeText, *scoreText, *targetText;

    HudScene(int level, int vehicle, float preset = 12.9f, int control = -1) {
        // -1 leaves the Control key unwritten, which is not the same as a stored 0: without the
        // key the bike starts with autoGo off, with a 0 it starts with it on.
        if (control >= 0) w.prefs.setInt("Control", control);
        w.prefs.setInt("Level", level);
        w.prefs.setInt("Vehicle", vehicle);
        GameObject* spawns = w.make("Spawns");
        for (int i = 0; i < 3; ++i) {
            // All level roots begin inactive, so an active one after start-up was chosen by the
            // HUD.
            roots[size_t(i)] = w.make("Level" + std::to_string(i + 1), nullptr, false);
            w.make("Start", roots[size_t(i)]);
            w.make("Intro", roots[size_t(i)]);
            finishes[size_t(i)] = w.make("Finish", roots[size_t(i)]);
            finishes[size_t(i)]->setTag("EndPoint");
            GameObject* spawn = w.make("Spawn" + std::to_string(i + 1), spawns);
            // The pose is a child of its spawn point, at x 100, 200 or 300 by level and turned by
            // 90 degrees, so the position of the bike tells which level's pose was used.
            w.make("Pose", spawn)
                ->transform()
                .setPositionAndRotation({100.0f * float(i + 1), 2, 0}, Quat::euler({0, 90, 0}));
        }
        for (int i = 0; i < 6; ++i) {
            vehicles[size_t(i)] =
                test::makeVehicle(w, "Vehicle" + std::to_string(i + 1), "OwnCamera", "Body");
            vehicles[size_t(i)]->addComponent<GetPoints>();
        }
        outside = w.make("Outside", nullptr, false);
        follow = outside->addComponent<SmoothFollowCSharp>();
        GameObject* canvas = w.make("Canvas");
        pause = w.make("Pause", canvas, false);
        loading = w.make("Loading", canvas, false);
        skipIntro = w.make("SkipIntro", canvas);
        toggle = w.make("Toggle", canvas)->addComponent<Toggle>();
        timeText = w.text("Time", canvas);
        scoreText = w.text("Score", canvas);
        targetText = w.text("Target", canvas);

        hud = w.make("Hud")->addComponent<HudCameraScript>();
        hud->pauseMenu = refTo(pause);
        hud->Loading = refTo(loading);
        hud->skipintrobtn = refTo(skipIntro);
        hud->OutSideCamera = refTo(outside);
        hud->settingtoggle = refTo(toggle);
        hud->timeRemaning = refTo(timeText);
        hud->scoreshow = refTo(scoreText);
        hud->totalpoints = refTo(targetText);
        hud->loaderspawnobj = refTo(spawns);
        // This value does not survive start-up: the HUD replaces it with the levelTime of the
        // chosen level, 75.5 for level 1.
        hud->mytime = preset;
        // The HUD and the outside camera get the same vehicles in the same order, so one stored
        // number means the same bike to both.
        for (GameObject* v : vehicles) {
            hud->BicycleList.push_back(refTo(v));
            follow->vehicles.push_back(refTo(v));
        }
        for (int i = 0; i < 3; ++i) {
            LevelInfo info;
            info.levelno = std::to_string(i + 1);
            info.EndPoint = refTo(finishes[size_t(i)]);
            // Times of 75.5, 76.5 and 77.5 and scores of 40, 50 and 60 differ by level, so reading
            // the wrong entry shows up in the checks.
            info.levelTime = 75.5f + float(i);
            info.levelscore = 40 + 10 * i;
            hud->levels.push_back(info);
        }
        w.frames(1);
    }
    // Reads the HUD's own choice, so it is usable only once the first frame has run.
    GameObject* bike() const { return hud->car.get(); }
    BikeController& controller() const { return *bike()->getComponent<BikeController>(); }
};

TEST(HudCameraScript, StartActivatesTheChosenLevelAndVehicleOnItsSpawnPoint) {
    HudScene s(2, 3);
    EXPECT_TRUE(s.roots[1]->activeSelf());
    EXPECT_FALSE(s.roots[0]->activeSelf());
    EXPECT_EQ(s.bike(), s.vehicles[2]);
    EXPECT_EQ(s.hud->Loader.get(), s.vehicles[2]);
    EXPECT_EQ(s.hud->target.get(), s.vehicles[2]);
    EXPECT_TRUE(s.vehicles[2]->activeSelf());
    EXPECT_NEAR(distance(s.bike()->transform().position(), {200, 2, 0}), 0, 1e-4f);
    EXPECT_NEAR(s.bike()->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(s.hud->Spawnpoints.size(), 3u);
    // The level's own time, not yet running.
    EXPECT_EQ(s.hud->mytime, 76.5f);
    EXPECT_EQ(s.hud->scoress, 50);
    EXPECT_EQ(s.targetText->text, "50/");
    // 76.5 seconds are cut to 76, which is one minute and 16 seconds.
    EXPECT_EQ(s.timeText->text, "1:16");
    EXPECT_EQ(s.hud->smoothFollowScript.get(), s.follow);
    EXPECT_EQ(s.w.screen.sleepTimeout(), kSleepNever);
    // Frozen under the objective until its OK.
    EXPECT_EQ(s.w.engine->timeScale(), 0);
    float frozen = s.hud->mytime;
    s.w.seconds(1);
    EXPECT_EQ(s.hud->mytime, frozen);
    // The intro flight after the OK costs no level time; the clock starts when it is over.
    s.hud->objectiveokbutton();
    // The time scale is no longer 0 here, so it is the running intro that keeps the level time
    // still.
    s.w.seconds(1);
    EXPECT_EQ(s.hud->mytime, frozen);
    s.hud->skipintro();
    s.w.frames(1);
    EXPECT_LT(s.hud->mytime, frozen);
    // The HUD's own object has moved to the bike by the end of the frame.
    EXPECT_NEAR(distance(s.hud->transform().position(), s.bike()->transform().position()), 0,
                1e-4f);
}

TEST(HudCameraScript, TheCameraButtonCyclesNearHighAndTheBikesOwnCamera) {
    HudScene s(1, 1);
    GameObject* own = s.bike()->child(0);
    struct View {
        int next;
        bool outside;
        float distance, height;
    };
    // After start-up: the near outside view; then high, the bike's camera, near again.
    for (View v : {View{2, true, 3, 1.5f},
                   {3, true, 3.36f, 4.75f},
                   {1, false, 3.36f, 4.75f},
                   {2, true, 3, 1.5f}}) {
        EXPECT_EQ(s.hud->cameraPosition, v.next);
        EXPECT_EQ(s.outside->activeSelf(), v.outside) << v.next;
        EXPECT_EQ(own->activeSelf(), !v.outside) << v.next;
        EXPECT_FLOAT_EQ(s.follow->distance, v.distance) << v.next;
        EXPECT_FLOAT_EQ(s.follow->height, v.height) << v.next;
        s.hud->switchCameraFunction();
    }
}

TEST(HudCameraScript, PauseStopsTheTimerAndItsTextUntilResume) {
    HudScene s(1, 1);
    s.hud->objectiveokbutton();
    s.hud->skipintro();
    s.w.frames(30);
    s.hud->PauseButton();
    EXPECT_TRUE(s.hud->isPause);
    EXPECT_TRUE(s.pause->activeSelf());
    // Read after the pause, so the comparison covers only the paused seconds.
    float left = s.hud->mytime;
    std::string shown = s.timeText->text;
    s.w.seconds(3);
    EXPECT_EQ(s.hud->mytime, left);
    EXPECT_EQ(s.timeText->text, shown);
    s.hud->resumeFunction();
    EXPECT_FALSE(s.pause->activeSelf());
    EXPECT_EQ(s.w.engine->timeScale(), 1);
    s.w.frames(1);
    EXPECT_LT(s.hud->mytime, left);
}

TEST(HudCameraScript, TimeOverStoresTimeUpOnceAndLoadsGameOver) {
    HudScene s(1, 1);
    s.hud->objectiveokbutton();
    s.hud->skipintro();
    // Less than one frame: the first frame takes the time below zero and shows 0Sec, and the
    // second one ends the level.
    s.hud->mytime = 0.01f;
    s.w.frames(1);
    EXPECT_EQ(s.timeText->text, "0Sec");
    s.w.frames(1);
    EXPECT_TRUE(s.hud->gameOver);
    EXPECT_EQ(s.w.prefs.getString("GameOver"), "TimeUp");
    ASSERT_TRUE(s.w.reaches("Game Over"));
    // Kept as a pointer because a repeated load would give a scene of the same name but a
    // different object.
    Scene* gameOver = s.w.engine->activeScene();
    s.w.frames(10);
    EXPECT_EQ(s.w.engine->activeScene(), gameOver);
}

TEST(HudCameraScript, ASkipStoresNoEarningsSoGameOverCannotPayTheLastLevelTwice) {
    HudScene s(1, 1);
    // Leftovers of an earlier level. The skip has to set both to 0, since Game Over adds whatever
    // earning it finds to the total.
    s.w.prefs.setInt("Earning", 150);
    s.w.prefs.setInt("Time", 33);
    s.hud->objectiveokbutton();
    s.hud->skipLevelButtonClick();
    EXPECT_EQ(s.w.engine->timeScale(), 0);
    // Declining must let time run again and store no result, so the level simply goes on.
    s.hud->skipLevelNoButton();
    EXPECT_EQ(s.w.engine->timeScale(), 1);
    EXPECT_EQ(s.w.prefs.getString("GameOver"), "");
    s.hud->skipLevelButtonClick();
    s.hud->skipLevelyesButton();
    // The dialog froze time, so accepting has to release it before the next scene takes over.
    EXPECT_EQ(s.w.engine->timeScale(), 1);
    EXPECT_EQ(s.w.prefs.getString("GameOver"), "LevelSkipped");
    EXPECT_EQ(s.w.prefs.getInt("Earning"), 0);
    EXPECT_EQ(s.w.prefs.getInt("Time"), 0);
    EXPECT_TRUE(s.w.reaches("Game Over"));
}

TEST(HudCameraScript, TheFinishCompletesWithEnoughPointsAndEndsAsACrashWithTooFew) {
    // Level 1 asks for 40 points, so these are the lowest score that completes it and the highest
    // that does not.
    for (int score : {40, 39}) {
        HudScene s(1, 1);
        s.hud->objectiveokbutton();
        s.hud->skipintro();
        auto* relay = s.bike()->addComponent<TriggerRelay>();
        relay->tag = "EndPoint";
        relay->onEnter.addListener(*s.hud, &HudCameraScript::FinishReached);
        GetPoints::instance->score = score;
        s.hud->mytime = 30.9f;
        // Calls the relay directly with the finish object, so the test depends on the tag and the
        // listener but not on a physics contact.
        relay->onTriggerEnter(*s.finishes[0]);
        if (score < 40) {
            // Too few points store the crash at once; the two-second wait below belongs to a
            // completed level only.
            EXPECT_EQ(s.w.prefs.getString("GameOver"), "Crash");
            EXPECT_EQ(s.w.prefs.getInt("Earning"), 0);
            continue;
        }
        EXPECT_TRUE(s.controller().brake);
        s.w.seconds(1.9f);
        EXPECT_EQ(s.w.prefs.getString("GameOver"), "");
        s.w.seconds(0.2f);
        EXPECT_EQ(s.w.prefs.getString("GameOver"), "LevelComplete");
        EXPECT_EQ(s.w.prefs.getInt("Earning"), 150);
        // The clock keeps running during the two seconds between the finish and the result: 30.9
        // falls to about 28.8 and is stored as 28.
        EXPECT_EQ(s.w.prefs.getInt("Time"), 28);
    }
}

TEST(HudCameraScript, ACrashVolumeEndsTheLevelButNotAfterTheFinish) {
    for (bool finishedFirst : {false, true}) {
        HudScene s(1, 1);
        s.hud->objectiveokbutton();
        // Well above the 40 needed, so the result depends only on whether the finish came before
        // the crash.
        GetPoints::instance->score = 100;
        if (finishedFirst) s.hud->FinishReached();
        s.hud->Crashed();
        // Just over the two seconds a finish waits before storing its result. A crash inside that
        // wait must not replace it.
        s.w.seconds(2.1f);
        EXPECT_EQ(s.w.prefs.getString("GameOver"), finishedFirst ? "LevelComplete" : "Crash");
    }
}

// The phase is what the flags come from: the clock runs from racing on, and time over after the
// finish still counts as time over, as the flags always said.
TEST(HudCameraScript, ThePhaseMovesForwardAndTheFlagsFollowIt) {
    struct Case {
        const char* name;
        bool finish, timeOver;
        RacePhase end;
        bool gameOver;
    };
    // The third row puts both endings in one frame: the finish is reached, then the time is found
    // below zero, and the run has to end as failed with gameOver set.
    const Case cases[] = {
        {"finish", true, false, RacePhase::finished, false},
        {"time over", false, true, RacePhase::failed, true},
        {"time over after the finish", true, true, RacePhase::failed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudScene s(1, 1);
        EXPECT_EQ(s.hud->phase(), RacePhase::objective);
        s.hud->objectiveokbutton();
        EXPECT_EQ(s.hud->phase(), RacePhase::cutScene);
        EXPECT_FALSE(s.hud->istart);
        s.hud->skipintro();
        EXPECT_EQ(s.hud->phase(), RacePhase::racing);
        EXPECT_TRUE(s.hud->istart);
        s.hud->objectiveokbutton();
        EXPECT_EQ(s.hud->phase(), RacePhase::racing) << "a late OK does not go back";
        GetPoints::instance->score = 100;
        if (c.finish) s.hud->FinishReached();
        if (c.timeOver) s.hud->mytime = -1;
        s.w.frames(1);
        EXPECT_EQ(s.hud->phase(), c.end);
        EXPECT_EQ(s.hud->gameOver, c.gameOver);
        // istart marks that racing has begun, not that it is going on, so it stays true after
        // either ending.
        EXPECT_TRUE(s.hud->istart);
    }
}

TEST(HudCameraScript, RestartAndMenuShowTheLoadingPanelAndLeaveTwoSecondsLater) {
    for (auto [button, scene] : {std::pair{&HudCameraScript::restart, "Game Play"},
                                 std::pair{&HudCameraScript::Menu, "Main Menu"}}) {
        HudScene s(1, 1);
        // Starts from a paused game, so the check below proves the button itself sets the time
        // scale back to 1.
        s.hud->pauseFunction();
        (s.hud->*button)();
        EXPECT_EQ(s.w.engine->timeScale(), 1);
        EXPECT_TRUE(s.loading->activeSelf());
        s.w.seconds(1.9f);
        // Level4 is the scene the fixture begins in; just short of two seconds it must still be
        // the active one.
        EXPECT_EQ(s.w.activeScene(), "Level4") << scene;
        EXPECT_TRUE(s.w.reaches(scene, 20)) << scene;
    }
}

TEST(HudCameraScript, ResetLiftsTheBikeThreeUnitsUpright) {
    HudScene s(1, 1);
    s.hud->objectiveokbutton();
    s.w.frames(1);
    // Tips the bike 80 degrees over while it faces 45. The reset has to remove the tilt, keep the
    // 45, and raise the bike from the spawn height of 2 to 5.
    s.bike()->transform().setRotation(Quat::euler({0, 45, 80}));
    s.hud->ResetCar1();
    EXPECT_NEAR(distance(s.bike()->transform().position(), {100, 5, 0}), 0, 1e-3f);
    Vec3 up = s.bike()->transform().up();
    EXPECT_NEAR(up.y, 1, 1e-4f);
    EXPECT_NEAR(s.bike()->transform().eulerAngles().y, 45, 1e-2f);
}

TEST(HudCameraScript, TheControlsToggleStoresControlAndSwitchesAutoGoAtOnce) {
    HudScene s(1, 1);
    EXPECT_FALSE(s.controller().autoGo);
    EXPECT_FALSE(s.toggle->isOn());
    for (bool on : {true, false}) {
        // Sets the toggle without calling its listeners, so the changes checked below come from
        // the one explicit call that follows.
        s.toggle->setIsOnWithoutNotify(on);
        s.hud->SettingTootgle();
        // The stored value is the reverse of the toggle: on is 0, off is 1.
        EXPECT_EQ(s.w.prefs.getInt("Control"), on ? 0 : 1);
        EXPECT_EQ(s.controller().autoGo, on);
    }
}

TEST(HudCameraScript, TheControlsToggleOpensShowingTheStoredSetting) {
    for (int control : {0, 1}) {
        HudScene s(1, 1, 12.9f, control);
        EXPECT_EQ(s.toggle->isOn(), control == 0);
        EXPECT_EQ(s.controller().autoGo, control == 0);
    }
}

TEST(HudCameraScript, AStoredLevelOrVehicleOutsideTheListsPlaysTheFirstWithAnErrorLine) {
    // Three levels and six vehicles exist, both counted from one. Each pair has a single number
    // out of range, so the other one must still be honoured.
    for (auto [level, vehicle] : {std::pair{0, 1}, {4, 1}, {-1, 1}, {1, 0}, {1, 9}}) {
        HudScene s(level, vehicle);
        EXPECT_TRUE(s.roots[0]->activeSelf()) << level << " " << vehicle;
        EXPECT_EQ(s.bike(), s.vehicles[vehicle >= 1 && vehicle <= 6 ? size_t(vehicle - 1) : 0]);
        // 75.5 is the time of level 1, which every row ends up playing, by fallback or by its own
        // number.
        EXPECT_EQ(s.hud->mytime, 75.5f);
        EXPECT_TRUE(s.w.loggedError("playing level 1") || s.w.loggedError("riding vehicle 1"))
            << level << " " << vehicle;
    }
}

}  // namespace
}  // namespace zb

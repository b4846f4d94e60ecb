// The race scene as shipped, with an ad manager kept from an earlier scene as the boot scene keeps
// it: a paid rewarded video reaches the race controller through the ad manager's event. The flow
// scripts cannot pay a video (the headless program has no ad network), so this is where the two
// listeners are seen to run, in their order, and to leave with their scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ads/ad_manager.hpp"
#include "app/game_types.hpp"
#include "app/runtime.hpp"
#include "gameplay/game_manager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/vehicle/active_bike.hpp"
#include "support/game_world.hpp"
#include "platform/engine/scene.hpp"

namespace zb {
namespace {

struct RaceWorld : test::GameWorld {
    AdManager* ads = nullptr;

    RaceWorld() : GameWorld((registerTypes(), std::filesystem::path(ZB_SOURCE_DIR) / "assets")) {
        EXPECT_TRUE(indexLoaded);
        ads = engine->createScene("Boot").createObject("AdManager")->addComponent<AdManager>();
        frames(1);
        prefs.setInt("GameMode", 0);
        prefs.setInt("level", 1);
        EXPECT_TRUE(engine->loadScene("GamePlay"));
        frames(1);
    }
    static void registerTypes() {
        registerPlatformTypes();
        registerGameTypes();
    }

    bool sent(const std::string& name) const {
        auto& e = analytics.events();
        return std::any_of(e.begin(), e.end(),
                           [&](const AnalyticsEvent& ev) { return ev.name == name; });
    }
    GameManager& race() { return *GameManager::instance; }
    void crash() { teleportActiveBike(*engine, *engine->findPath("/Levels/Career01/CrashBelow")); }
};

TEST(RaceReward, APaidVideoAfterTheLastLifeReplaysTheCountdownWithTheBikeLive) {
    RaceWorld w;
    ASSERT_EQ(w.ads->onRewardedAdComplete.listenerCount(), 2u);
    w.race().ObjectiveOKButton();
    w.race().SkipCutScene();
    w.seconds(4.2f);
    ASSERT_TRUE(w.race().isGameStarted);

    w.race().life = 1;
    w.crash();
    w.seconds(1.2f);
    ASSERT_TRUE(w.race().watchAdOneLifeScreen->activeInHierarchy());
    w.race().ShowRewardedAdForOneMoreLife();
    EXPECT_TRUE(w.race().isAdWatched);

    w.seconds(2);  // the countdown is long over: a paid video starts it from its beginning
    w.ads->onRewardedAdComplete.invoke(w.log);
    GameManager& gm = w.race();
    EXPECT_FALSE(gm.watchAdOneLifeScreen->activeInHierarchy());
    EXPECT_FALSE(gm.isDestroyed);
    EXPECT_TRUE(gm.isTimerOn);
    EXPECT_TRUE(gm.activeBike->activeInHierarchy());
    ASSERT_TRUE(gm.countdownAnimations->activeInHierarchy());
    EXPECT_LT(gm.countdownAnimations->getComponent<Animator>()->normalizedTime(), 0.01f);
    EXPECT_TRUE(w.sent("UI_Navigation:Gameplay_Screen:Skip_CutScene_Button_Pressed:Level_No_0"));

    // The timer runs through this countdown, which then ends as the first one did.
    float left = gm.levelTime;
    w.seconds(4.1f);
    EXPECT_LT(gm.levelTime, left - 4);
    EXPECT_FALSE(gm.countdownAnimations->activeInHierarchy());
    EXPECT_TRUE(gm.gameplayScreen->activeInHierarchy());

    // The offer is made once: the next crash without lives ends the race.
    w.crash();
    w.frames(2);
    EXPECT_TRUE(gm.isLevelFailed);
}

TEST(RaceReward, TheControllerListensWhileEnabledAndOnce) {
    RaceWorld w;
    Event& paid = w.ads->onRewardedAdComplete;
    GameObject& controller = w.race().gameObject();
    controller.setActive(false);
    EXPECT_EQ(paid.listenerCount(), 0u);
    controller.setActive(true);
    EXPECT_EQ(paid.listenerCount(), 2u) << "enabled again, it listens once, not twice";

    GameManager* first = GameManager::instance;
    ASSERT_TRUE(w.engine->loadScene("GamePlay"));
    w.frames(1);
    EXPECT_NE(GameManager::instance, first);
    EXPECT_EQ(paid.listenerCount(), 2u) << "only the new scene's controller";
    w.engine->createScene("Elsewhere");
    w.frames(1);
    EXPECT_EQ(paid.listenerCount(), 0u);
    paid.invoke(w.log);  // reaches nothing, harms nothing
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

// One phase drives the race; the flags the scenes and scripts read follow it. A paid video
// replays the countdown over a running race without taking it out of racing, and none reopens a
// race that has ended.
TEST(RacePhase, MovesForwardOnlyAndTheFlagsFollowIt) {
    enum class Ending { finish, timeOver };
    for (Ending ending : {Ending::finish, Ending::timeOver}) {
        SCOPED_TRACE(ending == Ending::finish ? "finish" : "time over");
        RaceWorld w;
        GameManager& gm = w.race();
        auto expectFlags = [&](RacePhase phase, bool started, bool completed, bool failed) {
            EXPECT_EQ(gm.phase(), phase);
            EXPECT_EQ(gm.isGameStarted, started);
            EXPECT_EQ(gm.isLevelCompleted, completed);
            EXPECT_EQ(gm.isLevelFailed, failed);
        };
        expectFlags(RacePhase::objective, false, false, false);
        ASSERT_TRUE(gm.startCutscene) << "the first career level opens with a cut scene";
        gm.ObjectiveOKButton();
        expectFlags(RacePhase::cutScene, false, false, false);
        gm.SkipCutScene();
        expectFlags(RacePhase::countdown, false, false, false);
        w.seconds(4.2f);
        expectFlags(RacePhase::racing, true, false, false);

        w.ads->onRewardedAdComplete.invoke(w.log);  // the countdown again, over the race
        ASSERT_TRUE(gm.countdownAnimations->activeInHierarchy());
        expectFlags(RacePhase::racing, true, false, false);
        gm.PauseButton();
        EXPECT_TRUE(gm.isGamePaused) << "a race under a replayed countdown can be paused";
        gm.ResumeButton();

        if (ending == Ending::finish) {
            gm.LevelCompleted();
            expectFlags(RacePhase::finished, true, true, false);
        } else {
            gm.levelTime = -1;
            w.frames(1);
            expectFlags(RacePhase::failed, true, false, true);
        }
        const RacePhase end = gm.phase();
        w.ads->onRewardedAdComplete.invoke(w.log);
        w.seconds(4.2f);
        EXPECT_EQ(gm.phase(), end) << "a countdown after the end does not reopen the race";
        gm.PauseButton();
        EXPECT_FALSE(gm.isGamePaused) << "an ended race cannot be paused";
    }
}

}  // namespace
}  // namespace zb

/*
 * Checks how several reasons to pause combine into one stopped clock and one muted listener. The
 * tests set a time scale and a volume on a live engine, hold and release reasons, and compare what
 * the engine and the audio system report after the steps. Values set through setGameTimeScale and
 * setGameVolume during a pause are kept back and take effect once nothing holds them any more. The
 * last test puts several screens on top of the single Screen reason through ScreenPauses.
 */
#include "shared/game_pause.hpp"

#include <gtest/gtest.h>

#include "shared/screen_pauses.hpp"
#include "shared/screen_support.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"

namespace zb {
namespace {

// An engine with a known time scale and volume and the pause registered as a system. Members are
// destroyed in reverse order, so the audio system goes before the engine it was built on, and the
// log goes last.
struct Paused {
    Log log;
    GamePause pause;  // outlives the engine, as in the runtime
    Engine engine{log, Services{}, "."};
    AudioSystem audio{engine};

    Paused(float timeScale, float volume) {
        log.setEcho(false);
        engine.addSystem(pause);
        engine.setTimeScale(timeScale);
        audio.setListenerVolume(volume);
    }
    void expectState(float timeScale, float volume, const char* when) const {
        EXPECT_FLOAT_EQ(engine.timeScale(), timeScale) << when;
        EXPECT_FLOAT_EQ(audio.listenerVolume(), volume) << when;
    }
};

TEST(GamePause, EachReasonStopsTimeAndSoundAndTheLastOneGoingRestoresTheStateBefore) {
    using R = PauseReason;
    struct Case {
        std::vector<R> held, released;
    };
    for (const Case& c :
         {Case{{R::Ad}, {R::Ad}}, Case{{R::Background}, {R::Background}},
          Case{{R::Screen}, {R::Screen}}, Case{{R::Ad, R::Background}, {R::Ad, R::Background}},
          Case{{R::Ad, R::Background}, {R::Background, R::Ad}},
          Case{{R::Screen, R::Ad, R::Background}, {R::Ad, R::Background, R::Screen}}}) {
        // Neither value is 0 or 1, so a release that put back full speed and full volume instead
        // of the earlier state would fail.
        Paused p(0.5f, 0.3f);
        for (R r : c.held) {
            p.pause.hold(p.engine, r);
            p.expectState(0, 0, "held");
        }
        // Releases all but the last reason: one pass for Ad with Background, two for three
        // reasons, none for a single one.
        for (size_t i = 0; i + 1 < c.released.size(); ++i) {
            p.pause.release(p.engine, c.released[i]);
            EXPECT_TRUE(p.pause.paused());
            p.expectState(0, 0, "one reason left");
        }
        p.pause.release(p.engine, c.released.back());
        EXPECT_FALSE(p.pause.paused());
        p.expectState(0.5f, 0.3f, "all released");
    }
}

// What comes back is not a snapshot from the first hold: a value set during the pause replaces it,
// so 0 and 0 before the ad become 1 and 1 after it.
TEST(GamePause, WhatTheScreensSetWhileHeldComesBackAtTheRelease) {
    // A resume button under an ad: the game runs again only when the ad has gone.
    Paused running(0, 0);
    running.pause.hold(running.engine, PauseReason::Ad);
    setGameTimeScale(running.engine, 1);
    setGameVolume(running.engine, 1);
    running.expectState(0, 0, "under the ad");
    running.pause.release(running.engine, PauseReason::Ad);
    running.expectState(1, 1, "after the ad");

    // A pause screen opened before the ad stays paused after it.
    Paused paused(1, 1);
    setGameTimeScale(paused.engine, 0);
    setGameVolume(paused.engine, 0);
    paused.pause.hold(paused.engine, PauseReason::Ad);
    paused.pause.release(paused.engine, PauseReason::Ad);
    paused.expectState(0, 0, "after the ad");
}

TEST(GamePause, AHeldReasonHeldAgainOrAReasonNotHeldReleasedChangesNothing) {
    Paused p(1, 0.6f);
    p.pause.release(p.engine, PauseReason::Background);  // a foreground without a background
    p.expectState(1, 0.6f, "stray release");
    p.pause.hold(p.engine, PauseReason::Ad);
    p.pause.hold(p.engine, PauseReason::Ad);  // the frozen state is not taken for the one before
    p.pause.release(p.engine, PauseReason::Background);
    EXPECT_TRUE(p.pause.holds(PauseReason::Ad));
    p.expectState(0, 0, "still under the ad");
    // One release ends both holds, because a reason is either held or not; holds are not counted.
    p.pause.release(p.engine, PauseReason::Ad);
    p.expectState(1, 0.6f, "after the ad");
}

TEST(GamePause, WithoutAPauseTheScreensSetTheEngineDirectly) {
    Log log;
    log.setEcho(false);
    // No GamePause is added to this engine, so nothing holds the values back and they land at
    // once.
    Engine engine{log, Services{}, "."};
    AudioSystem audio{engine};
    setGameTimeScale(engine, 0.25f);
    setGameVolume(engine, 0.4f);
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.25f);
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.4f);
}

TEST(GamePause, AScreenThatLeavesTheSoundOnFreezesTimeOnlyUntilAMutingReasonComes) {
    Paused p(1, 0.8f);
    p.pause.hold(p.engine, PauseReason::Screen, false);
    p.expectState(0, 0.8f, "a screen that keeps the sound");
    // Time is stopped but nothing mutes yet, so the new volume reaches the listener immediately.
    setGameVolume(p.engine, 0.5f);
    p.expectState(0, 0.5f, "volume set under it");
    p.pause.hold(p.engine, PauseReason::Ad);
    p.expectState(0, 0, "an ad over the screen");
    // Now the ad mutes, so 0.6 is only remembered. The release must bring back this value and not
    // the 0.5 heard before the ad.
    setGameVolume(p.engine, 0.6f);
    p.expectState(0, 0, "volume set under the ad");
    p.pause.release(p.engine, PauseReason::Ad);
    p.expectState(0, 0.6f, "the ad gone, the screen still up");
    // Holding a held reason again does count when its mute setting differs: Screen goes from
    // keeping the sound to muting it.
    p.pause.hold(p.engine, PauseReason::Screen, true);
    p.expectState(0, 0, "the screen now mutes");
    p.pause.release(p.engine, PauseReason::Screen);
    p.expectState(1, 0.6f, "all released");
}

TEST(GamePause, ASceneChangeReleasesTheScreenReasonOnly) {
    using R = PauseReason;
    for (std::vector<R> held : {std::vector<R>{R::Screen}, {R::Screen, R::Ad},
                                {R::Screen, R::Background}, {R::Ad}}) {
        Paused p(1, 1);
        // The reasons are held while this scene is up, so creating the next one is the scene
        // change under test.
        p.engine.createScene("Paused");
        for (R r : held) p.pause.hold(p.engine, r);
        p.engine.createScene("Next");
        EXPECT_FALSE(p.pause.holds(R::Screen));
        // False only for Screen alone: {Ad} also has one entry, but that entry is not Screen.
        bool others = held.size() > 1 || held[0] != R::Screen;
        EXPECT_EQ(p.pause.paused(), others) << held.size() << " reasons";
        if (others)
            p.expectState(0, 0, "an ad or the background outlasts the scene");
        else
            p.expectState(1, 1, "the screen went with its scene");
    }
}

TEST(ScreenPauses, TheGameStaysFrozenWhileAnyScreenIsUpAndMutedWhileAMutingOneIs) {
    enum : unsigned { kMenu, kDialog };
    Paused p(1, 1);
    ScreenPauses screens;
    // The last argument false keeps the sound on; left out, as for the menu below, the screen
    // mutes.
    screens.set(p.engine, kDialog, true, false);
    p.expectState(0, 1, "a dialog that keeps the sound");
    screens.set(p.engine, kMenu, true);
    p.expectState(0, 0, "a muting menu over it");
    screens.set(p.engine, kDialog, false);
    setGameTimeScale(p.engine, 1);  // what a closing screen sets is kept for later
    p.expectState(0, 0, "the dialog closed under the menu");
    screens.set(p.engine, kDialog, true, false);
    // Only the dialog is left and it keeps the sound, so the volume returns to 1 while time stays
    // at 0.
    screens.set(p.engine, kMenu, false);
    p.expectState(0, 1, "the menu closed over the dialog");
    screens.closeAll(p.engine);
    EXPECT_FALSE(p.pause.paused());
    EXPECT_FALSE(screens.up(kDialog));
    p.expectState(1, 1, "a way out closes every screen");

    // Under an ad the screens come and go without letting the game run.
    p.pause.hold(p.engine, PauseReason::Ad);
    screens.set(p.engine, kMenu, true);
    p.pause.release(p.engine, PauseReason::Ad);
    p.expectState(0, 0, "the menu opened under the ad");
}

}  // namespace
}  // namespace zb

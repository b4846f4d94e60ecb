// The classic game-over screen: paying on every start, the result panels, unlocking, the rating
// prompt, the counting texts and the ways on.

#include "classic/final_game_over.hpp"

#include "classic_fixture.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "shared/parental_gate.hpp"

namespace zb {
namespace {

// Builds a small scene around one FinalGameOver, with the stored result as its input, and checks
// what the screen makes of it. Preferences carry the data both ways: the constructor writes the
// result, level, earning, time and unlocked level, wires the panels and texts, and then runs one
// frame in which the screen starts and reacts. The tests read back panels, texts, preferences and
// analytics events, or call the button methods and wait for the next scene. Preferences and
// references have to be in place before that first frame.
struct GameOverScene {
    test::ClassicWorld w;
    FinalGameOver* screen = nullptr;
    GameObject *crash, *timeUp, *complete, *loading, *dialog, *next;
    Text *earning, *time;

    // The stored result of the level just left, then the screen's first frame.
    GameOverScene(const char* result, int level, int earned, int secondsLeft, int unlocked = 1,
                  int rated = 0) {
        // Zero leaves the RateUs key unwritten instead of storing 0, so the unrated cases start
        // without it.
        if (rated) w.prefs.setInt("RateUs", rated);
        w.prefs.setString("GameOver", result);
        w.prefs.setInt("Level", level);
        w.prefs.setInt("Earning", earned);
        w.prefs.setInt("Time", secondsLeft);
        w.prefs.setInt("UnlockedLevel", unlocked);
        // A known balance makes the payment visible: an earning of 150 must end as 1150, and
        // paying it twice would show as 1300.
        w.prefs.setInt("TotalEarning", 1000);
        // The panels start hidden, so one found active later was opened by the screen. Next is
        // made active for the opposite reason: there the hiding is what gets tested.
        crash = w.make("Crash", nullptr, false);
        timeUp = w.make("TimeUp", nullptr, false);
        complete = w.make("Complete", nullptr, false);
        loading = w.make("Loading", nullptr, false);
        dialog = w.make("RateUs", nullptr, false);
        next = w.make("Next");
        GameObject* earningHolder = w.make("Earning");
        // This text sits on a child, and earningTxt refers to its holder, while timeTxt refers to
        // the object that carries the text itself. The screen has to cope with both arrangements.
        earning = w.text("Label", earningHolder);
        time = w.text("Time");
        auto* bar = w.make("Bar", loading)->addComponent<Slider>();
        bar->setMax(100);
        screen = w.make("GameOver")->addComponent<FinalGameOver>();
        screen->crash = refTo(crash);
        screen->timeUp = refTo(timeUp);
        screen->levelComplete = refTo(complete);
        screen->loading = refTo(loading);
        screen->dialog = refTo(dialog);
        screen->nextButton = refTo(next);
        screen->earningTxt = refTo(earningHolder);
        screen->timeTxt = refTo(&time->gameObject());
        screen->loadingbar = refTo(bar);
        w.frames(1);
    }
};

TEST(FinalGameOver, PaysTheStoredEarningOnEveryStartAndShowsTheResultsPanel) {
    struct Case {
        const char* result;
        int earned;
        int panel;  // 0 crash, 1 time up, 2 complete, -1 none
        bool progression;
    };
    // A skipped level and an empty result show no panel and send no progression event. Their -1
    // never equals i in the loop below, so all three panels have to stay hidden.
    for (Case c : {Case{"LevelComplete", 150, 2, true},
                   {"TimeUp", 0, 1, true},
                   {"Crash", 0, 0, true},
                   {"LevelSkipped", 0, -1, false},
                   {"", 0, -1, false}}) {
        GameOverScene s(c.result, 5, c.earned, 12);
        EXPECT_EQ(s.w.prefs.getInt("TotalEarning"), 1000 + c.earned) << c.result;
        EXPECT_EQ(s.screen->totalEarning, 1000 + c.earned) << c.result;
        GameObject* panels[] = {s.crash, s.timeUp, s.complete};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panels[i]->activeSelf(), i == c.panel) << c.result << " panel " << i;
        EXPECT_EQ(s.w.sent("LevelNum_5"), c.progression) << c.result;
        EXPECT_TRUE(s.w.sent("UI_Navigation:GameOver_Screen:Screen_Opened"));
    }
    GameOverScene fail("Crash", 5, 0, 0);
    // back() is the last event sent, so this also pins the order: the progression event comes
    // after the screen-opened one.
    EXPECT_EQ(fail.w.analytics.events().back().status, ProgressionStatus::Fail);
    GameOverScene done("LevelComplete", 5, 150, 12);
    EXPECT_EQ(done.w.analytics.events().back().status, ProgressionStatus::Complete);
}

TEST(FinalGameOver, TheTextsCountToTheEarningAndTheTimeLeftInTwoSeconds) {
    GameOverScene s("LevelComplete", 2, 150, 12);
    // Halfway through the count the final amount must not be there yet; a text set at once would
    // fail here.
    s.w.seconds(1);
    EXPECT_NE(s.earning->text, " $ 150");
    // The total is now 2.05 seconds, a little past the two the count takes, so rounding in the
    // frame times cannot leave it one step short.
    s.w.seconds(1.05f);
    EXPECT_EQ(s.earning->text, " $ 150");
    EXPECT_EQ(s.time->text, " 12 Sec");
}

TEST(FinalGameOver, OnlyCompletingTheHighestUnlockedLevelUnlocksTheNext) {
    struct Case {
        const char* result;
        int level, unlocked, after;
    };
    // The unlocked level rises only when the result is LevelComplete and the level equals the
    // stored one: 4 of 4 gives 5, while replaying 2 of 4 leaves 4. Level 15 still raises it to 16,
    // although no sixteenth level follows.
    for (Case c : {Case{"LevelComplete", 4, 4, 5},
                   {"LevelComplete", 2, 4, 4},
                   {"TimeUp", 4, 4, 4},
                   {"Crash", 4, 4, 4},
                   {"LevelComplete", 15, 15, 16}}) {
        GameOverScene s(c.result, c.level, 0, 0, c.unlocked);
        EXPECT_EQ(s.w.prefs.getInt("UnlockedLevel"), c.after) << c.result << " " << c.level;
    }
}

TEST(FinalGameOver, AsksForARatingAfterEveryThirdCompletedLevelUntilThePlayerRates) {
    struct Case {
        const char* result;
        int level;
        int rated;
        bool asked;
    };
    // Levels 3 and 6 divide by three and 7 does not. Level 9 would be due as well, but its stored
    // rating holds the prompt back.
    for (Case c : {Case{"LevelComplete", 3, 0, true},
                   {"LevelComplete", 6, 0, true},
                   {"LevelComplete", 7, 0, false},
                   {"TimeUp", 6, 0, false},
                   {"LevelComplete", 9, 1, false}}) {
        GameOverScene s(c.result, c.level, 0, 0, 1, c.rated);
        EXPECT_EQ(s.dialog->activeSelf(), c.asked) << c.level;
        // Rateus and RateUs are two separate keys that differ only in the case of one letter. The
        // last row shows it: RateUs holds 1 there and Rateus must still read 0.
        EXPECT_EQ(s.w.prefs.getInt("Rateus"), c.asked ? 1 : 0) << c.level;
    }
}

TEST(FinalGameOver, RatingNowOpensTheStorePageBehindTheGateAndStopsThePrompt) {
    GameOverScene s("LevelComplete", 6, 150, 3);
    GameObject* gatePanel = s.w.make("ParentalGate", nullptr, false);
    // The screen is given no reference to this gate, so rateusnow has to find it in the scene even
    // though its panel is inactive.
    auto* gate = gatePanel->addComponent<ParentalGate>();
    gate->question = refTo(s.w.make("Question", gatePanel)->addComponent<Text>());
    ASSERT_TRUE(s.dialog->activeSelf());
    s.screen->rateusnow();
    EXPECT_FALSE(s.dialog->activeSelf());
    EXPECT_EQ(s.w.prefs.getInt("RateUs"), 1);
    EXPECT_TRUE(gatePanel->activeSelf());
    EXPECT_EQ(s.w.links.lastOpened(), "") << "the store page waits for a grown-up";
    gate->HoldDown();
    // Holds for half a second longer than the gate asks, so the hold is complete before the
    // release.
    s.w.seconds(float(gate->seconds) + 0.5f);
    gate->HoldUp();
    EXPECT_EQ(s.w.links.lastOpened(), "market://details?id=com.zembrala.game");
    // The dialog is closed already; answering "later" now must not bring it back.
    s.screen->rateuslater();
    EXPECT_FALSE(s.dialog->activeSelf());
}

TEST(FinalGameOver, NextAndRestartLeadToTheLevelScenesAndNextStopsAtFifteen) {
    struct Case {
        void (FinalGameOver::*button)();
        int level;
        const char* scene;  // null: nothing happens
        int levelAfter;
        const char* event;
    };
    // Next raises the stored level before it reports, so pressing it on 14 sends LevelNum_15.
    // Restart and the menu keep the level and report the one just played.
    for (Case c : {Case{&FinalGameOver::Next, 14, "Level15", 15,
                        "UI_Navigation:GameOver_Screen:Next_Button_Pressed:LevelNum_15"},
                   {&FinalGameOver::Next, 15, nullptr, 15, nullptr},
                   {&FinalGameOver::Restart, 7, "Level7", 7,
                    "UI_Navigation:GameOver_Screen:Restart_Button_Pressed:LevelNum_7"},
                   {&FinalGameOver::mainMenu, 7, "Main Menu", 7,
                    "UI_Navigation:GameOver_Screen:Menu_Button_Pressed:LevelNum_7"}}) {
        GameOverScene s("LevelComplete", c.level, 150, 3, c.level);  // the highest: the next opens
        (s.screen->*c.button)();
        EXPECT_EQ(s.w.prefs.getInt("Level"), c.levelAfter);
        EXPECT_EQ(s.loading->activeSelf(), c.scene != nullptr) << c.level;
        // A few frames give a wrongly started load time to show itself. Level4 is the scene the
        // fixture begins in, so still being there means nothing was loaded.
        if (!c.scene) {
            s.w.frames(5);
            EXPECT_EQ(s.w.activeScene(), "Level4");
            continue;
        }
        EXPECT_TRUE(s.w.sent(c.event)) << c.event;
        EXPECT_TRUE(s.w.reaches(c.scene)) << c.scene;
    }
}

// NEXT is offered only when the level after this one is open: a failed level or a replay may
// leave it locked, and after level 15 there is none.
TEST(FinalGameOver, NextIsOfferedOnlyWhenTheNextLevelIsOpen) {
    struct Case {
        const char* result;
        int level, unlocked;
        bool offered;
    };
    // The next level counts as open when its number is at most the unlocked level after any
    // unlocking. A crash on 3 with 5 unlocked offers 4, and a crash on 4 with 4 unlocked does not
    // offer 5. Level 15 is refused even with 16 unlocked.
    for (Case c : {Case{"LevelComplete", 6, 6, true},  // completing it opened level 7
                   {"LevelComplete", 2, 4, true},      // a replay: level 3 was open already
                   {"Crash", 4, 4, false},
                   {"TimeUp", 4, 4, false},
                   {"LevelSkipped", 4, 4, false},
                   {"Crash", 3, 5, true},
                   {"TimeUp", 3, 5, true},
                   {"LevelComplete", 15, 15, false},
                   {"Crash", 15, 16, false}}) {
        GameOverScene s(c.result, c.level, 0, 3, c.unlocked);
        EXPECT_EQ(s.next->activeSelf(), c.offered) << c.result << " on level " << c.level;
        // Called even when the button is hidden, because the method itself must refuse a locked
        // level: no loading panel and no change to the stored level.
        s.screen->Next();
        EXPECT_EQ(s.loading->activeSelf(), c.offered) << c.result << " on level " << c.level;
        EXPECT_EQ(s.w.prefs.getInt("Level"), c.offered ? c.level + 1 : c.level) << c.result;
        if (c.offered) {
            EXPECT_TRUE(s.w.reaches("Level" + std::to_string(c.level + 1))) << c.result;
        }
    }
}

TEST(FinalGameOver, RestartOfALevelWithoutASceneLoadsLevelOneWithAnErrorLine) {
    // Zero, a negative number and one past the last level all take the same fallback, and the
    // error line names the stored number rather than the level loaded instead.
    for (int stored : {0, -4, 99}) {
        GameOverScene s("Crash", stored, 0, 0);
        s.screen->Restart();
        EXPECT_TRUE(s.w.loggedError("has no scene Level" + std::to_string(stored))) << stored;
        EXPECT_TRUE(s.w.reaches("Level1")) << stored;
    }
}

}  // namespace
}  // namespace zb

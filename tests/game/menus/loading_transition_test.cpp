/*
 * Checks that four menu screens leave in the same way: the loading panel opens, its bar runs from
 * minimum to maximum, and then the target replaces the screen. screen() puts the requested script
 * on own, wires it to the shared widgets and returns the call that leaves it, so one loop can
 * treat the four alike. Between rounds the used screen is replaced by a fresh object, while the
 * bar, label, panel and target are reused.
 */
#include "menus/loading_transition.hpp"

#include <functional>

#include "foundation/progress_keys.hpp"
#include "menus/bike_selection_script.hpp"
#include "menus/levels_selection_script.hpp"
#include "menus/menu_script.hpp"
#include "menus/mode_selection_script.hpp"
#include "menus_fixture.hpp"

namespace zb {
namespace {

struct LoadingTransitionTest : ::testing::Test, test::MenusWorld {
    GameObject* loadingPanel = make("Loading", nullptr, false);
    Slider* bar = slider("Bar", loadingPanel);
    Text* percent = text("Percent", loadingPanel);
    GameObject* target = make("Target", nullptr, false);
    GameObject* own = make("Screen", nullptr, false);

    // Wires one screen to the loading panel and the target; returns how to leave it.
    std::function<void()> screen(const std::string& kind) {
        // Marks the name as confirmed, so the home menu doesn't try to open a name prompt, which
        // isn't wired here.
        prefs.setInt(keys::kNameSet, 1);
        if (kind == "MenuScript") {
            auto* m = own->addComponent<MenuScript>();
            m->loadingBar = refTo(bar), m->loadingText = refTo(percent);
            m->loadingScreen = refTo(loadingPanel), m->nextScreen = refTo(target);
            return [m] { m->PlayButton(); };
        }
        if (kind == "ModeSelectionScript") {
            auto* m = own->addComponent<ModeSelectionScript>();
            m->loadingBar = refTo(bar), m->loadingText = refTo(percent);
            m->loadingScreen = refTo(loadingPanel), m->previousScreen = refTo(target);
            return [m] { m->Back(); };
        }
        if (kind == "LevelsSelectionScript") {
            auto* m = own->addComponent<LevelsSelectionScript>();
            m->loadingBar = refTo(bar), m->loadingText = refTo(percent);
            m->loadingScreen = refTo(loadingPanel), m->previousScreen = refTo(target);
            return [m] { m->BackButton(); };
        }
        // Any kind not matched above ends up here as the bike screen.
        auto* m = own->addComponent<BikeSelectionScript>();
        m->loadingBar = refTo(bar), m->loadingText = refTo(percent);
        m->loadingScreen = refTo(loadingPanel), m->menuScreen = refTo(target);
        return [m] { m->Back(); };
    }
};

// The time is the bar's range divided by 20: 20..100 takes 4 s and 0..10 takes half a second. The
// bar follows scaled time, so a range of 50 at half speed takes 5 s and not 2.5.
TEST_F(LoadingTransitionTest, EachScreenSwitchesOnceTheBarHasFilledAtTwentyPerSecond) {
    struct Case {
        const char* screen;
        float lo, hi, timeScale;
        float seconds;  // unscaled
    } cases[] = {
        {"MenuScript", 0, 100, 1, 5},
        {"ModeSelectionScript", 0, 100, 1, 5},
        {"LevelsSelectionScript", 0, 100, 1, 5},
        {"BikeSelectionScript", 0, 100, 1, 5},
        {"MenuScript", 20, 100, 1, 4},
        {"BikeSelectionScript", 0, 50, 0.5f, 5},
        {"ModeSelectionScript", 0, 10, 1, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.lo) + ".." +
                     std::to_string(c.hi) + " at time scale " + std::to_string(c.timeScale));
        bar->setMax(c.hi);
        bar->setMin(c.lo);
        auto leave = screen(c.screen);
        own->setActive(true);
        frames(1);
        bar->setValue(c.hi);  // a bar left full from before is reset by the transition
        // Set only after the screen has had its first frame, because the home menu puts the time
        // scale back to 1 when it starts.
        engine().setTimeScale(c.timeScale);
        leave();
        EXPECT_TRUE(loadingPanel->activeSelf());
        EXPECT_EQ(bar->value(), c.lo);

        // The two waits look 0.1 s before and 0.1 s after the expected switch, so a bar running
        // too fast or too slow fails.
        seconds(c.seconds - 0.1f);
        EXPECT_FALSE(target->activeSelf());
        EXPECT_TRUE(own->activeSelf());
        EXPECT_TRUE(loadingPanel->activeSelf());
        EXPECT_LT(bar->value(), c.hi);

        seconds(0.2f);
        EXPECT_TRUE(target->activeSelf());
        EXPECT_FALSE(own->activeSelf());
        EXPECT_FALSE(loadingPanel->activeSelf());
        EXPECT_EQ(percent->text, loading::percentText(c.hi));

        // Next case: a fresh screen object.
        own->destroy();
        frames(1);
        // The script went with the old object, so the next round needs a new one to add its own
        // script to.
        own = make("Screen", nullptr, false);
        target->setActive(false);
        engine().setTimeScale(1);
    }
}

// Cutting off the fraction means 99.99 still reads 99, so 100 appears only when the bar is full. A
// value of -0.5 gives 0 without a minus sign.
TEST(LoadingPercentText, ShowsTheValueTruncatedTowardZero) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0, " 0 %"}, {37.8f, " 37 %"}, {99.99f, " 99 %"}, {100, " 100 %"}, {-0.5f, " 0 %"}};
    for (const auto& c : cases) EXPECT_EQ(loading::percentText(c.value), c.text) << c.value;
}

// Six seconds is longer than a full run of the bar. With nowhere to go, the panel must still
// close, or it would cover the screen that stays.
TEST_F(LoadingTransitionTest, WithoutATargetTheScreenStaysAndTheLoadingPanelCloses) {
    auto* m = own->addComponent<ModeSelectionScript>();
    m->loadingBar = refTo(bar);
    m->loadingScreen = refTo(loadingPanel);
    own->setActive(true);
    m->Back();
    seconds(6);
    EXPECT_TRUE(own->activeSelf());
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_TRUE(loggedError("ModeSelectionScript on /Screen: previousScreen is not set"));
}

}  // namespace
}  // namespace zb

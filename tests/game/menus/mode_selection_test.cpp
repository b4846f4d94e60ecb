/*
 * Drives the mode selection screen: a choice stores the mode number, sends a design event and, by
 * way of the loading screen, swaps this panel for the level panel of that mode, while Back leads
 * to the bike panel. The tests let 5.1 seconds pass before they look at which panel ended up
 * active.
 */
#include "foundation/progress_keys.hpp"
#include "menus/mode_selection_script.hpp"
#include "menus_fixture.hpp"

namespace zb {
namespace {

struct ModeSelectionTest : ::testing::Test, test::MenusWorld {
    // Members are initialised in declaration order and build on each other: bar needs
    // loadingPanel, and modes needs panel.
    GameObject* loadingPanel = make("Loading", nullptr, false);
    Slider* bar = slider("Bar", loadingPanel);
    GameObject* career = make("CareerLevels", nullptr, false);
    GameObject* ramp = make("RampLevels", nullptr, false);
    GameObject* bikes = make("BikeSelection", nullptr, false);
    GameObject* panel = make("ModeSelection", nullptr, false);
    ModeSelectionScript* modes = panel->addComponent<ModeSelectionScript>();

    ModeSelectionTest() {
        modes->loadingBar = refTo(bar);
        modes->loadingText = refTo(text("Percent", loadingPanel));
        modes->loadingScreen = refTo(loadingPanel);
        modes->previousScreen = refTo(bikes);
        modes->levelSelection = {refTo(career), refTo(ramp)};
        // Switched on only after the references are wired, so each test starts with the screen
        // already opened once.
        panel->setActive(true);
    }
};

TEST_F(ModeSelectionTest, AModeIsStoredSentAndOpensItsLevelPanel) {
    // The cases run in order. Mode 2 has no entry in the two-element levelSelection: its number is
    // still stored and sent, but gameMode stays at ramp from the case before and the panel stays
    // open.
    struct Case {
        int mode;
        GameObject* opens;
        GameMode chosen;
    } cases[] = {
        {0, career, GameMode::career}, {1, ramp, GameMode::ramp}, {2, nullptr, GameMode::ramp}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // The case before may have closed this panel and opened a level panel, so both are undone
        // here.
        panel->setActive(true);
        career->setActive(false);
        ramp->setActive(false);
        modes->SelectMode(c.mode);
        EXPECT_EQ(prefs.getInt(keys::kGameMode), c.mode);
        EXPECT_EQ(modes->gameMode, c.chosen);
        auto e = design("UI_Navigation:LevelSelection_Screen:Mode" + std::to_string(c.mode));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->value, 0.0f);
        EXPECT_EQ(loadingPanel->activeSelf(), c.opens != nullptr);
        seconds(5.1f);
        EXPECT_EQ(career->activeSelf(), c.opens == career);
        EXPECT_EQ(ramp->activeSelf(), c.opens == ramp);
        EXPECT_EQ(panel->activeSelf(), c.opens == nullptr);
    }
    EXPECT_TRUE(loggedError("mode 2 has no level selection"));
}

TEST_F(ModeSelectionTest, BackReturnsToBikeSelectionAndTheScreenEventsFollowEnableAndDisable) {
    EXPECT_EQ(designCount("UI_Navigation:Mode_Selection_Screen:Screen_Opened"), 1);
    modes->Back();
    seconds(5.1f);
    EXPECT_TRUE(bikes->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(designCount("UI_Navigation:Mode_Selection_Screen:Screen_Closed"), 1);
}

TEST_F(ModeSelectionTest, AShortListOfPanelsIsReportedNotIndexed) {
    // With one element, index 1 is just past the end: the number is stored, yet no loading starts
    // and the panel stays.
    modes->levelSelection = {refTo(career)};
    modes->SelectMode(1);
    seconds(5.1f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_EQ(prefs.getInt(keys::kGameMode), 1);
    EXPECT_TRUE(loggedError("levelSelection has no element 1 (it holds 1)"));
}

}  // namespace
}  // namespace zb

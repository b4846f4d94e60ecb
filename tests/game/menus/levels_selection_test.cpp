/*
 * Opens level panels built in code and checks which levels they unlock, centre on and highlight,
 * what choosing a level starts, and which texts count as level numbers. build() returns an
 * inactive panel with pointers into it. The unlocked count has to be in prefs before the panel is
 * activated, since opening reads it. Choosing a level stores it, then shows a lock notice that
 * closes by itself or runs the loading bar and asks for the GamePlay scene. That scene can't be
 * loaded here, so its logged error marks the moment of the attempt.
 */
#include <climits>

#include "foundation/progress_keys.hpp"
#include "menus/levels_selection_script.hpp"
#include "menus_fixture.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/shine.hpp"

namespace zb {
namespace {

// The content width and the loops follow this number, but the expected values in the opening test
// are written for ten buttons.
constexpr int kButtons = 10;

// A level panel on a canvas: a narrow horizontal list, so centring on each button gives a
// different content position, with ten buttons each holding a label and a lock overlay.
struct LevelPanel {
    GameObject* panel = nullptr;
    LevelsSelectionScript* levels = nullptr;
    ScrollView* list = nullptr;
    std::vector<Button*> buttons;

    // Child 0 is the label and child 1 the overlay, an order that comes from build(). It must not
    // be called for a button whose overlay has been detached.
    GameObject* lock(int i) const { return buttons[size_t(i)]->gameObject().child(1); }
    // Both effects have to be on; a button with only one of them reads as not highlighted.
    bool highlighted(int i) const {
        auto& o = buttons[size_t(i)]->gameObject();
        return o.getComponent<Shine>()->enabled() && o.getComponent<Outline>()->enabled();
    }
};

struct LevelsTest : ::testing::Test, test::MenusWorld {
    GameObject* canvas = make("Canvas");
    GameObject* loadingPanel = make("Loading", canvas, false);
    Slider* bar = slider("Bar", loadingPanel);
    GameObject* modes = make("ModeSelection", canvas, false);

    LevelsTest() { canvas->addComponent<Canvas>(); }

    // The panel stays inactive so that a caller can still store a count or break a reference
    // before opening it. Panels built in one test share the canvas, the loading panel and its bar.
    LevelPanel build(GameMode mode, const std::string& name) {
        LevelPanel p;
        p.panel = make(name, canvas, false);
        p.levels = p.panel->addComponent<LevelsSelectionScript>();
        p.levels->gameMode = mode;
        p.levels->loadingBar = refTo(bar);
        p.levels->loadingText = refTo(text("Percent", loadingPanel));
        p.levels->loadingScreen = refTo(loadingPanel);
        p.levels->previousScreen = refTo(modes);
        p.levels->locklevelScreen = refTo(make("LockNotice", p.panel, false));
        GameObject* listObj = make("List", p.panel);
        listObj->rect() = test::rectAt({0, 0}, {100, 120});
        p.list = listObj->addComponent<ScrollView>();
        p.list->vertical = false;
        GameObject* content = make("Content", listObj);
        RectSpec r;
        r.anchorMin = {0, 0};
        r.anchorMax = {0, 1};
        r.pivot = {0, 0.5f};
        // Button i starts at 20 + 120 * i and is 100 wide, so the last of ten spans 1100 to 1200.
        // A content width of 1220 leaves 20 free at that end as well.
        r.size = {20 + kButtons * 120.0f, 0};
        content->rect() = r;
        p.list->content = refTo(content);
        p.levels->MyScrollRect = refTo(p.list);
        for (int i = 0; i < kButtons; ++i) {
            GameObject* b = make("Level" + std::to_string(i + 1), content);
            b->rect() = test::rectAt({20 + i * 120.0f, 0}, {100, 100}, {0, 0.5f}, {0, 0.5f});
            b->addComponent<Image>();
            auto* button = b->addComponent<Button>();
            b->addComponent<Shine>();
            b->addComponent<Outline>();
            // The label has to be made before the lock, because the script and lock() both look
            // for the overlay at child 1.
            text("Label", b)->text = std::to_string(i + 1);
            make("Lock", b);
            p.buttons.push_back(button);
            p.levels->levelButton.push_back(refTo(button));
        }
        return p;
    }
    // Asks the list itself for the position, so the tests don't repeat its scrolling arithmetic.
    float centredOn(const LevelPanel& p, int i) {
        return p.list->positionCentring(p.buttons[size_t(i)]->gameObject()).x;
    }
};

TEST_F(LevelsTest, OpeningUnlocksFocusesAndHighlightsWithinTheButtons) {
    // A stored 3 hides three overlays, highlights button 2 (level 3) and centres on button 3, the
    // next level to win. From 10 upwards focus and highlight both stop at button 9. Below 1 they
    // stop at button 0 and no overlay is hidden; INT_MIN is included because subtracting one from
    // it would overflow.
    struct Case {
        std::optional<int> stored;
        int count;      // read back after opening
        int unlocked;   // overlays hidden
        int focus;      // button the list centres on
        int highlight;  // the only button with shine and outline
    } cases[] = {
        {std::nullopt, 1, 1, 1, 0},  // fresh install
        {3, 3, 3, 3, 2},
        {9, 9, 9, 9, 8},
        {10, 10, 10, 9, 9},  // every level open: the last button, not one past it
        {11, 11, 10, 9, 9},  // after completing the last level
        {25, 25, 10, 9, 9},
        {-2, -2, 0, 0, 0},  // a damaged count: reported, level 1 shown as the highest
        {INT_MIN, INT_MIN, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + (c.stored ? std::to_string(*c.stored) : std::string("nothing")));
        if (c.stored)
            prefs.setInt(keys::kUnlockedLevel, *c.stored);
        else
            prefs.deleteKey(keys::kUnlockedLevel);
        LevelPanel p = build(GameMode::career, "CareerLevels");
        p.panel->setActive(true);

        // A count outside the range of buttons is kept as stored; only what the panel shows is
        // limited.
        EXPECT_EQ(prefs.getInt(keys::kUnlockedLevel), c.count);
        EXPECT_EQ(p.levels->unlocklevelNum, c.count);
        EXPECT_EQ(p.levels->levelNum, 1);
        for (int i = 0; i < kButtons; ++i) {
            EXPECT_EQ(p.lock(i)->activeSelf(), i >= c.unlocked) << "lock of level " << i + 1;
            EXPECT_EQ(p.highlighted(i), i == c.highlight) << "highlight of level " << i + 1;
        }
        EXPECT_FLOAT_EQ(p.list->contentPosition().x, centredOn(p, c.focus));
        // If two neighbours gave the same position, the check above would prove nothing. Button 0
        // has no button before it and is compared with button 1.
        ASSERT_NE(centredOn(p, c.focus), centredOn(p, c.focus > 0 ? c.focus - 1 : 1))
            << "the list is narrow enough that the focus index shows";
        // The damaged counts stand last in the table, so no earlier round can have left this error
        // behind.
        EXPECT_EQ(loggedError("below 1"), c.count < 1);
        EXPECT_TRUE(design("UI_Navigation:Level_Selection_Screen:Screen_Opened"));
        // The old panel goes, and a frame passes, before the next round builds another under the
        // same name.
        p.panel->destroy();
        frames(1);
    }
}

// With two levels unlocked, level 3 is refused although it is stored as the chosen level. The
// waits of 2.4 s and then 0.2 s straddle the 2.5 s after which the notice closes.
TEST_F(LevelsTest, ChoosingALevelStoresItThenStartsOrShowsTheLockNotice) {
    prefs.setInt(keys::kUnlockedLevel, 2);
    LevelPanel p = build(GameMode::career, "CareerLevels");
    p.panel->setActive(true);
    GameObject* notice = p.levels->locklevelScreen.get();

    p.levels->Loadlevel("3");
    EXPECT_EQ(prefs.getInt(keys::kLevel), 3);
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_FALSE(loadingPanel->activeSelf());
    seconds(2.4f);
    EXPECT_TRUE(notice->activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(notice->activeSelf()) << "the notice closes itself after 2.5 s";
    EXPECT_FALSE(loggedError("GamePlay"));

    // Text that isn't a number must leave the stored level at 3 and open neither the notice nor
    // the loading panel.
    for (const char* bad : {"abc", "", "2x", "+-1"}) {
        p.levels->Loadlevel(bad);
        EXPECT_EQ(prefs.getInt(keys::kLevel), 3) << "\"" << bad << "\" is not a level";
        EXPECT_FALSE(notice->activeSelf());
        EXPECT_FALSE(loadingPanel->activeSelf());
    }
    EXPECT_TRUE(loggedError("level \"abc\" is not a whole number"));

    p.levels->Loadlevel(" 2 ");
    EXPECT_EQ(prefs.getInt(keys::kLevel), 2);
    EXPECT_EQ(p.levels->levelNum, 2);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_TRUE(loadingPanel->activeSelf());
    // The bar needs 5 s, so the scene error must be absent at 4.9 s and present at 5.1 s.
    seconds(4.9f);
    EXPECT_FALSE(loggedError("cannot load scene \"GamePlay\""));
    seconds(0.2f);
    EXPECT_TRUE(loggedError("cannot load scene \"GamePlay\""));
    auto e = design("UI_Navigation:LevelSelection_Screen:Level_No_2");
    ASSERT_TRUE(e) << "sent a frame after the load starts";
    EXPECT_EQ(e->value, 0.0f);
}

// No count is stored, so only level 1 is open and level 4 brings up the notice. Waiting 3 s goes
// past the timed hide at 2.5 s, which then finds the notice already closed.
TEST_F(LevelsTest, OkClosesTheNoticeAndTheLaterTimedHideChangesNothing) {
    LevelPanel p = build(GameMode::ramp, "RampLevels");
    p.panel->setActive(true);
    p.levels->Loadlevel("4");
    p.levels->OkButtonClick();
    EXPECT_FALSE(p.levels->locklevelScreen->activeSelf());
    seconds(3);
    EXPECT_FALSE(p.levels->locklevelScreen->activeSelf());
    EXPECT_TRUE(p.panel->activeSelf());
}

// The two modes use different keys in one store: unlocking takes ramp from 1 to 2 while career
// stays at 4, and later career from 4 to 5 while ramp stays at 2. Only the career unlock writes
// kUnlockLevelAdd.
TEST_F(LevelsTest, CareerAndRampKeepTheirOwnCounts) {
    prefs.setInt(keys::kUnlockedLevel, 4);
    LevelPanel career = build(GameMode::career, "CareerLevels");
    LevelPanel ramp = build(GameMode::ramp, "RampLevels");
    ramp.panel->setActive(true);
    EXPECT_EQ(prefs.getInt(keys::kUnlockedLevelRamp), 1);
    EXPECT_EQ(ramp.levels->unlocklevelNum, 1);
    EXPECT_TRUE(ramp.lock(1)->activeSelf());

    ramp.levels->Unlocklevelbutton();
    EXPECT_EQ(prefs.getInt(keys::kUnlockedLevelRamp), 2);
    EXPECT_EQ(prefs.getInt(keys::kUnlockedLevel), 4);
    EXPECT_FALSE(prefs.hasKey(keys::kUnlockLevelAdd));
    ramp.levels->Loadlevel("2");
    EXPECT_TRUE(loadingPanel->activeSelf()) << "the newly unlocked level starts at once";
    // The ramp half left the shared loading panel open, so it is shut by hand before the career
    // panel opens.
    ramp.panel->setActive(false);
    loadingPanel->setActive(false);

    career.panel->setActive(true);
    EXPECT_EQ(career.levels->unlocklevelNum, 4);
    career.levels->Unlocklevelbutton();
    EXPECT_EQ(prefs.getInt(keys::kUnlockedLevel), 5);
    EXPECT_EQ(career.levels->unlocklevelNum, 5);
    EXPECT_EQ(prefs.getInt(keys::kUnlockLevelAdd), 1);
    EXPECT_EQ(prefs.getInt(keys::kUnlockedLevelRamp), 2);
}

TEST_F(LevelsTest, AButtonWithoutItsOverlayOrEffectsIsReportedAndTheRestStillShown) {
    prefs.setInt(keys::kUnlockedLevel, 3);
    LevelPanel p = build(GameMode::career, "CareerLevels");
    // Without the overlay, button 1 has just its label and no child 1. Clearing the first
    // reference breaks a second button in another way, and level 3 must still come out unlocked
    // and highlighted.
    p.lock(1)->setParent(nullptr);  // level 2 loses its overlay
    p.levels->levelButton[0] = {};
    p.panel->setActive(true);
    EXPECT_TRUE(loggedError("levelButton[1] has no lock overlay (child 1)"));
    EXPECT_TRUE(loggedError("levelButton[0] is not set"));
    EXPECT_FALSE(p.lock(2)->activeSelf());
    EXPECT_TRUE(p.highlighted(2));
}

// Spaces around the number and a single sign are accepted. A fraction, a sign without digits, a
// double sign and a value too large for int give no result instead of a partial or clipped number.
TEST(LevelNumber, ParsesDecimalWholeNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"1", 1},
                 {"10", 10},
                 {" 7 ", 7},
                 {"+3", 3},
                 {"-2", -2},
                 {"", std::nullopt},
                 {"x", std::nullopt},
                 {"3.0", std::nullopt},
                 {"+", std::nullopt},
                 {"+-1", std::nullopt},
                 {"99999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseLevelNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace zb

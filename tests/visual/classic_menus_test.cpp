// The classic menus in a real window: from the live home menu to a classic level by mouse clicks
// alone, each screen checked on the picture it draws on the way.

#include <gtest/gtest.h>

#include "app/game_types.hpp"
#include "platform/adsdk/ad_service.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/screen.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "support.hpp"
#include "platform/engine/scene.hpp"

namespace zb::test {
namespace {

bool inScene(WindowFixture& w, const std::string& name) {
    return w.engine().activeScene() && w.engine().activeScene()->name() == name;
}

// A mouse click on the middle of the active button bound to Type.Operation, found on screen.
void clickBound(WindowFixture& w, const std::string& call) {
    for (Component* c : w.engine().findAll(typeInfoOf<Button>())) {
        auto* button = static_cast<Button*>(c);
        for (const BindingValue& b : button->onClick.bindings())
            if (b.type + "." + b.op == call) {
                auto at = w.engine().system<UiSystem>()->screenRect(button->gameObject());
                ASSERT_TRUE(at) << call;
                w.click(at->center());
                w.frames(2);
                return;
            }
    }
    FAIL() << "no active button bound to " << call;
}

void click(WindowFixture& w, const std::string& path) {
    w.click(w.rectOf(path).center());
    w.frames(2);
}

// A tap of a finger on the middle of an object, in coordinates normalised to the window.
void touch(WindowFixture& w, const std::string& path) {
    Vec2 at = w.rectOf(path).center();
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = at.x / 1280.0f;
    e.tfinger.y = at.y / 720.0f;
    w.push(e);
    e.type = SDL_FINGERUP;
    w.push(e);
    w.frames(2);
}

TEST(ClassicMenusWindow, TheBackKeyAndTheGamepadHoldTheExitDialogOpenAndTouchPlays) {
    registerGameTypes();
    WindowFixture w("Main Menu", "assets");
    w.frames(10);
    EXPECT_EQ(w.engine().screen().sleepTimeout(), kSleepNever);
    const std::string dialog = "/Canvas/MainMenu/ExitDialog";
    Rect box = w.rectOf(dialog + "/Box");

    // Escape is the device back key: held, the dialog stays up even when No is clicked.
    w.key(SDL_SCANCODE_ESCAPE, true);
    w.frames(2);
    ASSERT_TRUE(w.active(dialog));
    click(w, dialog + "/Box/NoButton");
    EXPECT_TRUE(w.active(dialog));
    EXPECT_GT(w.capture().share(box, hex("FFFFFF"), 8), 0.4f);
    w.key(SDL_SCANCODE_ESCAPE, false);
    click(w, dialog + "/Box/NoButton");
    EXPECT_FALSE(w.active(dialog));
    EXPECT_LT(w.capture().share(box, hex("FFFFFF"), 8), 0.1f);

    // A gamepad's B is the back key too.
    VirtualPad virtualPad("classic pad");
    SDL_Joystick* pad = virtualPad.pad;
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    w.frames(2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    w.frames(2);
    EXPECT_TRUE(w.active(dialog));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 0);
    w.frames(2);
    touch(w, dialog + "/Box/NoButton");
    EXPECT_FALSE(w.active(dialog));
    virtualPad.unplug();

    // A finger plays; the vehicle selection follows after the 2 s loading panel.
    touch(w, "/Canvas/MainMenu/PlayButton");
    EXPECT_TRUE(w.active("/Canvas/Loading"));
    ASSERT_TRUE(w.until([&] { return w.active("/Canvas/VehicleSelection"); }, 3));
    touch(w, "/Canvas/VehicleSelection/RightArrow");
    EXPECT_TRUE(w.active("/Canvas/VehicleSelection/Display2"));
}

TEST(ClassicMenusWindow, ClicksLeadFromHomeToAClassicLevel) {
    if (!std::filesystem::exists(sourceDir() / "assets/scenes/Level1.json"))
        GTEST_SKIP() << "no classic level scenes yet";
    registerGameTypes();
    WindowFixture w("Home", "assets");
    w.engine().system<AdService>()->network()->setOutcome(std::nullopt, ads::Outcome::NoFill);
    w.frames(10);
    click(w, "/Canvas/NamePrompt/Box/OkButton");
    // The first daily reward waits on its own screen: claim it and close the screen.
    ASSERT_TRUE(w.until([&] { return w.active("/Canvas/DailyRewards/Screen"); }, 3));
    w.frames(30);
    clickBound(w, "RewardPref.ClaimRewardButton");
    w.frames(30);
    clickBound(w, "ClaimRewardPanel.Hide");
    w.frames(30);
    clickBound(w, "CloseRewardsScreen.Close");
    ASSERT_TRUE(w.until([&] { return !w.active("/Canvas/DailyRewards/Screen"); }, 3));
    int coins = w.engine().prefs().getInt("TotalEarning");

    click(w, "/Canvas/HomeMenu/PlayButton");
    ASSERT_TRUE(w.until([&] { return w.active("/Canvas/BikeSelection"); }, 8));
    w.frames(10);
    click(w, "/Canvas/BikeSelection/NextButton");
    ASSERT_TRUE(w.until([&] { return w.active("/Canvas/ModeSelection"); }, 8));
    w.frames(10);
    Picture modes = w.capture();
    EXPECT_GT(modes.share(w.rectOf("/Canvas/ModeSelection/ClassicButton"), hex("8E24AA")), 0.5f);
    click(w, "/Canvas/ModeSelection/ClassicButton");
    ASSERT_TRUE(w.until([&] { return inScene(w, "Main Menu"); }, 10));

    // The classic main panel: Play in green under the title, the sky and the dirt below.
    w.frames(30);
    Picture menu = w.capture();
    EXPECT_GT(menu.share(w.rectOf("/Canvas/MainMenu/PlayButton"), hex("43A047")), 0.5f);
    EXPECT_GT(menu.count(w.rectOf("/Canvas/MainMenu/Title"), hex("FFEB3B"), 30), 2000);
    EXPECT_TRUE(menu.near(640, 520, hex("81D4FA")));
    EXPECT_TRUE(menu.near(20, 710, hex("A1887F")));
    click(w, "/Canvas/MainMenu/PlayButton");
    ASSERT_TRUE(w.until([&] { return w.active("/Canvas/VehicleSelection"); }, 4));

    // The vehicle selection draws the first vehicle in the middle and the coins of both flows.
    w.frames(30);
    Picture vehicles = w.capture();
    Rect middle{440, 200, 400, 320};
    EXPECT_GT(vehicles.distinctColors(), 50);
    int sky = vehicles.count(middle, hex("81D4FA"), 10);
    EXPECT_LT(sky, int(middle.w * middle.h) - 8000) << "no vehicle drawn in the middle";
    EXPECT_EQ(w.object("/Canvas/VehicleSelection/Coins/CoinLabel").getComponent<Text>()->text,
              std::to_string(coins) + "$");
    // It turns: the picture of the middle changes over a second.
    w.frames(60);
    Picture later = w.capture();
    int changed = 0;
    for (int y = int(middle.y); y < int(middle.y + middle.h); y += 2)
        for (int x = int(middle.x); x < int(middle.x + middle.w); x += 2)
            changed += distance(vehicles.at(x, y), later.at(x, y)) > 30;
    EXPECT_GT(changed, 500);
    click(w, "/Canvas/VehicleSelection/RightArrow");
    EXPECT_EQ(w.engine().findPath("/Canvas/VehicleSelection/Display2")->activeInHierarchy(), true);
    click(w, "/Canvas/VehicleSelection/LeftArrow");
    click(w, "/Canvas/VehicleSelection/NextButton");
    ASSERT_TRUE(w.until([&] { return w.active("/Canvas/LevelSelection"); }, 3));

    // The level selection: level 1 open in blue, level 2 under its grey lock.
    w.frames(10);
    Picture levels = w.capture();
    EXPECT_GT(levels.share(w.rectOf("/Canvas/LevelSelection/Levels/Level1"), hex("1E88E5")), 0.4f);
    EXPECT_GT(levels.share(w.rectOf("/Canvas/LevelSelection/Levels/Level2"), hex("607D8B")), 0.4f);
    click(w, "/Canvas/LevelSelection/Levels/Level2");
    EXPECT_TRUE(w.active("/Canvas/LevelSelection/LockDialog"));
    click(w, "/Canvas/LevelSelection/LockDialog/Box/OkButton");
    EXPECT_FALSE(w.active("/Canvas/LevelSelection/LockDialog"));
    click(w, "/Canvas/LevelSelection/Levels/Level1");
    ASSERT_TRUE(w.until([&] { return inScene(w, "Level1"); }, 10));
    EXPECT_EQ(w.engine().prefs().getInt("Level"), 1);
    EXPECT_EQ(w.engine().prefs().getInt("Vehicle"), 1);
}

}  // namespace
}  // namespace zb::test

// The real game in a real window: the first launch from the boot scene to the home menu and the
// bike selection, and a race with its riding buttons, each checked on the picture it draws.

#include <gtest/gtest.h>

#include "app/game_types.hpp"
#include "platform/adsdk/ad_service.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/input/controls.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "platform/vehicle/active_bike.hpp"
#include "support.hpp"
#include "platform/engine/scene.hpp"

namespace zb::test {
namespace {

std::unique_ptr<WindowFixture> game(const std::string& scene) {
    registerGameTypes();
    return std::make_unique<WindowFixture>(scene, "assets");
}

void tapBound(WindowFixture& w, const char* type, const char* op) {
    auto problem = w.engine().system<UiSystem>()->tapBound(type, op, std::nullopt);
    ASSERT_FALSE(problem) << type << "." << op << ": " << *problem;
    w.frames(2);
}

// The race scene with its objective closed and the race screen up; null when it never comes.
std::unique_ptr<WindowFixture> raceScreenUp() {
    auto w = game("GamePlay");
    w->frames(30);
    tapBound(*w, "GameManager", "ObjectiveOKButton");
    if (!w->until([&] { return w->active("/CANVAS/GameplayScreen"); }, 20)) return nullptr;
    return w;
}

TEST(GameWindow, FirstLaunchReachesTheHomeMenuAndShowsTheBike) {
    if (!std::filesystem::exists(sourceDir() / "assets/scenes/Home.json")) GTEST_SKIP() << "no Home scene";
    auto w = game("Boot");
    // The consent question comes first; a real click declines. The ads themselves are tested
    // on their own (ads_test.cpp), so this launch gets none.
    w->engine().system<AdService>()->network()->setOutcome(std::nullopt, ads::Outcome::NoFill);
    ASSERT_TRUE(w->until([&] { return w->active("/Canvas/ConsentDialog"); }, 1));
    w->frames(2);
    EXPECT_GT(w->capture().share(w->rectOf("/Canvas/ConsentDialog/Box"), hex("FFFFFF"), 8), 0.3f);
    w->click(w->rectOf("/Canvas/ConsentDialog/Box/DeclineButton").center());
    ASSERT_TRUE(w->until([&] { return w->engine().activeScene() && w->engine().activeScene()->name() == "Home"; }, 30));
    EXPECT_EQ(w->engine().prefs().getInt("Consent", -1), 0);

    // The name prompt comes first; a real click on its OK button closes it.
    ASSERT_TRUE(w->until([&] { return w->active("/Canvas/NamePrompt"); }, 2));
    w->frames(30);
    Picture prompt = w->capture();
    Rect box = w->rectOf("/Canvas/NamePrompt/Box");
    EXPECT_GT(prompt.share(box, hex("FFFFFF"), 8), 0.5f);
    w->click(w->rectOf("/Canvas/NamePrompt/Box/OkButton").center());
    ASSERT_TRUE(w->until([&] { return !w->active("/Canvas/NamePrompt"); }, 2));

    // The first daily reward waits on its own screen.
    ASSERT_TRUE(w->until([&] { return w->active("/Canvas/DailyRewards/Screen"); }, 3));
    tapBound(*w, "RewardPref", "ClaimRewardButton");
    tapBound(*w, "ClaimRewardPanel", "Hide");
    tapBound(*w, "CloseRewardsScreen", "Close");
    ASSERT_TRUE(w->until([&] { return !w->active("/Canvas/DailyRewards/Screen"); }, 3));
    w->frames(60);

    Picture home = w->capture();
    Rect play = w->rectOf("/Canvas/HomeMenu/PlayButton");
    EXPECT_GT(home.share(play, hex("43A047")), 0.5f);
    EXPECT_GT(home.count(play, hex("FFFFFF"), 30), 300);  // its label
    EXPECT_GT(home.share(w->rectOf("/Canvas/HomeMenu/ExitButton"), hex("E53935")), 0.5f);
    EXPECT_TRUE(home.near(640, 500, hex("4FC3F7")));  // the sky behind the menu
    EXPECT_TRUE(home.near(20, 710, hex("8BC34A")));   // the ground

    // The bike selection shows the bike itself, a lit green model between the title and the specs.
    w->click(play.center());
    ASSERT_TRUE(w->until([&] { return w->active("/Canvas/BikeSelection"); }, 8));
    w->frames(60);
    Picture bikes = w->capture();
    Rect middle{400, 220, 480, 260};
    int green = 0, dark = 0;
    for (int y = int(middle.y); y < int(middle.y + middle.h); ++y)
        for (int x = int(middle.x); x < int(middle.x + middle.w); ++x) {
            Rgb c = bikes.at(x, y);
            green += c.g > c.r + 50 && c.g > c.b + 40;
            dark += c.r + c.g + c.b < 150;  // tyres and seat
        }
    EXPECT_GT(green, 4000);
    EXPECT_GT(dark, 3000);
    EXPECT_GT(bikes.share(w->rectOf("/Canvas/BikeSelection/NextButton"), hex("43A047")), 0.5f);
}

TEST(GameWindow, RaceDrawsTheTrackUnderItsInterfaceAndTheButtonsRide) {
    if (!std::filesystem::exists(sourceDir() / "assets/scenes/GamePlay.json")) GTEST_SKIP() << "no GamePlay scene";
    auto w = raceScreenUp();
    ASSERT_TRUE(w) << "the race screen never came up";
    EXPECT_EQ(setAutopilot(w->engine(), true), "");
    w->frames(120);

    Picture race = w->capture();
    ASSERT_NE(gl::ScenePass::activeCamera(w->engine()), nullptr);
    EXPECT_GT(w->game->renderer().stats().meshesDrawn, 20);  // track pieces, props and the bike
    EXPECT_GT(race.distinctColors(), 2000);                  // lit, fogged surfaces, not flat fills
    Rgb sky = race.at(1000, 200);  // right of the distance bar, above the horizon
    EXPECT_GT(sky.b, sky.r + 40);
    struct Panel {
        const char* path;
        const char* color;
    };
    for (Panel p : {Panel{"/CANVAS/GameplayScreen/ThrottleButton", "66BB6A"},
                    Panel{"/CANVAS/GameplayScreen/BrakeButton", "EF5350"},
                    Panel{"/CANVAS/GameplayScreen/LeftButton", "29B6F6"},
                    Panel{"/CANVAS/GameplayScreen/PauseButton", "8E24AA"}}) {
        SCOPED_TRACE(p.path);
        EXPECT_GT(race.share(w->rectOf(p.path), hex(p.color)), 0.4f);
    }
    // The timer: its panel, and dark digits on it.
    Rect timer = w->rectOf("/CANVAS/GameplayScreen/TimerBox");
    EXPECT_GT(race.share(timer, hex("FFFFFF"), 40), 0.3f);

    // Holding the mouse on the throttle button holds the throttle; letting go frees it.
    EXPECT_EQ(setAutopilot(w->engine(), false), "");
    Controls& controls = w->runtime->controls();
    Vec2 at = w->rectOf("/CANVAS/GameplayScreen/ThrottleButton").center();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(at.x), e.button.y = int(at.y);
    w->push(e);
    w->frames(3);
    EXPECT_TRUE(controls.held(Control::Throttle));
    w->frames(20);
    EXPECT_TRUE(controls.held(Control::Throttle));
    e.type = SDL_MOUSEBUTTONUP;
    w->push(e);
    w->frames(2);
    EXPECT_FALSE(controls.held(Control::Throttle));

    // The keyboard rides the bike itself: Space brakes it to a stop, the up arrow drives it on.
    auto speed = [&] {
        BikeController* bike = activeBike(w->engine());
        RigidBody* body = bike ? bike->gameObject().getComponent<RigidBody>() : nullptr;
        return body ? length(body->velocity) : -1.0f;
    };
    w->key(SDL_SCANCODE_SPACE, true);
    EXPECT_TRUE(w->until([&] { return speed() >= 0 && speed() < 0.5f; }, 8)) << speed();
    w->key(SDL_SCANCODE_SPACE, false);
    auto from = activeBikePosition(w->engine());
    w->key(SDL_SCANCODE_UP, true);
    w->frames(120);
    w->key(SDL_SCANCODE_UP, false);
    auto to = activeBikePosition(w->engine());
    ASSERT_TRUE(from && to);
    EXPECT_GT(speed(), 3.0f);
    EXPECT_GT(length(*to - *from), 4.0f);

    // Two thumbs: throttle and a lean at once, each let go on its own.
    auto finger = [&](Uint32 type, SDL_FingerID id, const char* path) {
        Vec2 p = w->rectOf(path).center();
        SDL_Event f{};
        f.type = type;
        f.tfinger.fingerId = id;
        f.tfinger.x = p.x / 1280.0f, f.tfinger.y = p.y / 720.0f;
        w->push(f);
        w->frames(2);
    };
    finger(SDL_FINGERDOWN, 1, "/CANVAS/GameplayScreen/ThrottleButton");
    finger(SDL_FINGERDOWN, 2, "/CANVAS/GameplayScreen/LeftButton");
    EXPECT_TRUE(controls.held(Control::Throttle));
    EXPECT_TRUE(controls.held(Control::Left));
    finger(SDL_FINGERMOTION, 2, "/CANVAS/GameplayScreen/RightButton");  // slid across
    EXPECT_FALSE(controls.held(Control::Left));
    EXPECT_TRUE(controls.held(Control::Right));
    finger(SDL_FINGERUP, 2, "/CANVAS/GameplayScreen/RightButton");
    EXPECT_FALSE(controls.held(Control::Right));
    EXPECT_TRUE(controls.held(Control::Throttle));
    // A screen closing under a resting thumb lets go of its control.
    finger(SDL_FINGERDOWN, 3, "/CANVAS/GameplayScreen/BrakeButton");
    EXPECT_TRUE(controls.held(Control::Brake));
    w->object("/CANVAS/GameplayScreen").setActive(false);
    w->frames(2);
    EXPECT_FALSE(controls.held(Control::Brake));
    EXPECT_FALSE(controls.held(Control::Throttle));
}

TEST(GameWindow, RaceShowsTheLivesAsHeartsAndThePauseScreenCoversAPopUp) {
    if (!std::filesystem::exists(sourceDir() / "assets/scenes/GamePlay.json")) GTEST_SKIP() << "no GamePlay scene";
    auto w = raceScreenUp();
    ASSERT_TRUE(w) << "the race screen never came up";
    w->frames(10);
    Picture race = w->capture();
    for (const char* heart : {"/CANVAS/GameplayScreen/Lives/Heart0", "/CANVAS/GameplayScreen/Lives/Heart2"}) {
        SCOPED_TRACE(heart);
        EXPECT_GT(race.share(w->rectOf(heart), hex("E91E63"), 30), 0.3f);
    }

    // A checkpoint's pop-up text, then the pause screen: its card hides the yellow text.
    EXPECT_EQ(teleportActiveBike(w->engine(), w->object("/Levels/Career01/Checkpoint0")), "");
    ASSERT_TRUE(w->until([&] { return w->active("/CANVAS/PoppingText"); }, 1));
    w->frames(6);
    Rect popUp = w->rectOf("/CANVAS/PoppingText");
    EXPECT_GT(w->capture().count(popUp, hex("FFEB3B"), 40), 500);
    tapBound(*w, "GameManager", "PauseButton");
    ASSERT_TRUE(w->active("/CANVAS/PoppingText"));
    Rect card = w->rectOf("/CANVAS/PauseScreen/Card");
    EXPECT_LT(w->capture().count(card, hex("FFEB3B"), 40), 20);
}

// Pixels inside r whose colour differs between two pictures by more than `tolerance`.
int changed(const Picture& a, const Picture& b, const Rect& r, int tolerance = 40) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) n += distance(a.at(x, y), b.at(x, y)) > tolerance;
    return n;
}

TEST(GameWindow, ABikeRiddenIntoACrateLeavesADentOnScreen) {
    if (!std::filesystem::exists(sourceDir() / "assets/scenes/GamePlay.json")) GTEST_SKIP() << "no GamePlay scene";
    auto w = raceScreenUp();
    ASSERT_TRUE(w) << "the race screen never came up";
    Controls& controls = w->runtime->controls();
    auto look = [&] {
        // Seen from beside the road, the crate stands to the right of the rider.
        EXPECT_EQ(teleportActiveBike(w->engine(), w->object("/Levels/Career01/Crate/Viewpoint")), "");
        w->frames(90);
        return w->capture();
    };
    Picture before = look();
    EXPECT_EQ(teleportActiveBike(w->engine(), w->object("/Levels/Career01/Crate/RunUp")), "");
    // Straight at the crate: with no lean held the rail guide would keep the bike to the road.
    BikeController* bike = activeBike(w->engine());
    ASSERT_TRUE(bike);
    bike->railGuide = false;
    controls.set(Control::Throttle, ControlSource::Script, true);
    w->frames(120);
    controls.set(Control::Throttle, ControlSource::Script, false);
    ASSERT_GT(w->object("/Levels/Career01/Crate/Body").getComponent<MeshRenderer>()->mesh().version(), 2u)
        << "the bike hit the crate";
    Picture after = look();

    // The crate's near face, right of the rider, is pushed in; the road on the left looks the same.
    const Rect crate{680, 280, 110, 100};
    const Rect road{200, 420, 300, 80};
    EXPECT_GT(changed(before, after, crate), 800);
    EXPECT_LT(changed(before, after, road), 200);
}

}  // namespace
}  // namespace zb::test

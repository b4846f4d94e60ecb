#pragma once
// The daily rewards screen from its real template, on a canvas in a live scene, with an
// in-memory progress store, a game clock that moves with the frames, and a stand-in home menu
// whose dailyRewardsScreen the streak opens.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/clock.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"
#include "rewards/claim_reward_panel.hpp"
#include "rewards/daily_rewardds.hpp"
#include "rewards/manager_for_rewards.hpp"
#include "rewards/rewards_types.hpp"

namespace zb::test {

// Only what the streak reaches on the home menu.
class MenuScript : public Component {
    ZB_COMPONENT(MenuScript)
public:
    Ref<GameObject> dailyRewardsScreen;
    static Ref<MenuScript> instance;
    static void reflect(TypeBuilder<MenuScript>& t) {
        t.field("dailyRewardsScreen", &MenuScript::dailyRewardsScreen);
        t.staticField("instance", &MenuScript::instance);
    }
    void onCreate() override { instance = refTo(this); }
};
inline Ref<MenuScript> MenuScript::instance;

// 06:00:00.250 UTC: claims land a quarter second past the whole second, as a real clock's do.
inline TimePoint startInstant() {
    return *parseIso8601("2026-03-01T06:00:00.250Z");
}

inline std::chrono::system_clock::duration hms(int h, int m, int s) {
    return std::chrono::hours(h) + std::chrono::minutes(m) + std::chrono::seconds(s);
}

struct RewardsWorld {
    static constexpr float kDt = 1.0f / 60.0f;

    Log log;
    MemoryPrefs prefs;
    ManualClock clock{startInstant()};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UiSystem> ui;
    Scene* scene = nullptr;
    GameObject* canvas = nullptr;
    GameObject* menuPanel = nullptr;  // what the stand-in home menu opens
    GameObject* screen = nullptr;     // the visible screen of the DailyRewards copy
    DailyRewardds* daily = nullptr;

    explicit RewardsWorld(bool withMenu = true) {
        log.setEcho(false);
        registerUiTypes();
        registerRewardsTypes();
        registerTypes<MenuScript>();
        Services s;
        s.prefs = &prefs;
        s.clock = &clock;
        engine = std::make_unique<Engine>(log, s, std::filesystem::path(ZB_SOURCE_DIR) / "assets");
        ui = std::make_unique<UiSystem>(*engine);
        scene = &engine->createScene("Home");
        canvas = scene->createObject("Canvas");
        canvas->addComponent<Canvas>();
        menuPanel = scene->createObject("RewardsPanel", canvas);
        menuPanel->setActive(false);
        if (withMenu) {
            GameObject* menu = scene->createObject("HomeMenu", canvas);
            menu->addComponent<MenuScript>()->dailyRewardsScreen = refTo(menuPanel);
        }
    }
    ~RewardsWorld() {
        engine->unloadAll();
        ui.reset();
        engine.reset();
        Registry::global().resetStatics();
    }

    // Copies the screen into the scene and runs its first frame.
    void open(const std::function<void(DailyRewardds&)>& configure = {}) {
        GameObject* tpl = engine->resources().loadTemplate("Prefab/DailyRewardsScreen");
        ASSERT_NE(tpl, nullptr) << engine->resources().lastError();
        if (configure) configure(*tpl->getComponent<DailyRewardds>());
        GameObject* holder = engine->instantiate(*tpl, canvas);
        daily = holder->getComponent<DailyRewardds>();
        // The holder keeps the streak running; what the home menu opens is its child.
        screen = holder->findChild("Screen");
        if (auto* menu = engine->findFirst<MenuScript>(true)) {
            menu->dailyRewardsScreen = refTo(screen);
            menuPanel = screen;
        }
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(std::chrono::duration<double>(kDt));
            engine->frame(kDt);
        }
    }
    void seconds(double s) { frames(int(s / kDt + 0.5)); }

    // The last claim was this long before the game clock's now.
    void claimedAgo(std::chrono::system_clock::duration ago) {
        prefs.setString("lastClaimedTime", invariantDateTime(clock.utcNow() - ago));
    }
    std::string statusText() const { return daily->status->text; }
    RewardPref& card(size_t day) const { return *daily->rewardCards.at(day); }
    bool claimShown(size_t day) const { return card(day).claimButton->gameObject().activeSelf(); }
    GameObject* find(std::string_view path) const { return engine->findPath(path); }
    size_t errorsContaining(std::string_view text) const {
        size_t n = 0;
        for (auto& l : log.lines())
            if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace zb::test

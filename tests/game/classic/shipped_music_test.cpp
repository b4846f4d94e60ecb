// The shipped scenes' music: which tune each screen plays, the classic tune carried from the
// menu into a level without a restart, and the classic purchase stinger.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/game_types.hpp"
#include "app/runtime.hpp"
#include "classic/vehicle_selection.hpp"
#include "foundation/progress_keys.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "app/game_systems.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/input/controls.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/links.hpp"
#include "platform/services/quit.hpp"
#include "platform/services/screen.hpp"
#include "platform/services/toast.hpp"
#include "platform/vehicle/player_riding.hpp"

namespace zb {
namespace {

// Every system and the services the shipped scenes reach, in memory.
struct ShippedWorld {
    // The log comes before the toast and the links, and the controls before the riding, because
    // members are built in declared order and the later ones take the earlier ones.
    Log log;
    MemoryPrefs prefs;
    Analytics analytics;
    Toast toast{log};
    Links links{log, true};
    Screen screen;
    QuitRequest quit;
    Controls controls;
    PlayerRiding riding{controls};
    PhysicsSystem physics;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameSystems> systems;

    ShippedWorld() {
        registerPlatformTypes();
        registerGameTypes();
        log.setEcho(false);
        Services s;
        s.prefs = &prefs;
        s.analytics = &analytics;
        s.toast = &toast;
        s.links = &links;
        s.screen = &screen;
        s.quit = &quit;
        engine = std::make_unique<Engine>(log, s, std::filesystem::path(ZB_SOURCE_DIR) / "assets");
        engine->addSystem(controls);
        engine->addSystem(riding);
        engine->addSystem(physics);
        systems = std::make_unique<GameSystems>(*engine);
        EXPECT_TRUE(engine->loadSceneIndex());
        // Set before any scene is loaded, since the constructor reads no more than the scene
        // index.
        prefs.setInt("Consent", 1);
        prefs.setInt("NameSet", 1);
    }
    // The systems were built on the engine, so they go before it; the engine in turn goes while
    // the services it was given pointers to still exist. The registry is global and outlives this
    // world, so its statics are reset for the next test.
    ~ShippedWorld() {
        systems.reset();
        engine.reset();
        Registry::global().resetStatics();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(Time::kFixedDelta);
    }
    // The cast is unchecked, so it holds only while the audio system runs on the null backend.
    NullAudioBackend& sound() { return static_cast<NullAudioBackend&>(engine->system<AudioSystem>()->backend()); }
    size_t started(const std::string& clip) {
        auto& p = sound().plays();
        return size_t(std::count_if(p.begin(), p.end(), [&](auto& r) { return r.clip == clip; }));
    }
    // With no music playing this gives an empty name, so a silent screen fails the comparison
    // instead of reading through a null pointer.
    std::string tune() {
        const AudioClip* c = engine->system<AudioSystem>()->music().playing();
        return c ? c->name : "";
    }
};

TEST(ShippedMusic, EachScreenPlaysItsTuneAndTheClassicTuneCarriesOnIntoALevel) {
    ShippedWorld w;
    struct Case {
        const char* scene;
        const char* tune;
    };
    // The order matters: "Main Menu" comes directly before "Level1", so the classic tune is
    // already playing when the level loads in the same world.
    for (const Case& c : {Case{"Home", "music_menu"}, Case{"GamePlay", "music"},
                          Case{"Main Menu", "music_classic"}, Case{"Level1", "music_classic"},
                          Case{"Game Over", "music_results"}}) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(w.engine->loadScene(c.scene));
        w.frames(2);
        EXPECT_EQ(w.tune(), c.tune);
    }
    // The tune's name alone can't tell carrying on from starting again. The count covers the whole
    // run: one start for the menu, none added by the level.
    EXPECT_EQ(w.started("music_classic"), 1u) << "the level restarted the menu's tune";
}

TEST(ShippedMusic, BuyingAClassicVehiclePlaysThePurchaseStingerAndAShortBalanceDoesNot) {
    ShippedWorld w;
    ASSERT_TRUE(w.engine->loadScene("Main Menu"));
    w.frames(2);
    auto* vs = w.engine->findFirst<VehicleSelection>(true);
    ASSERT_TRUE(vs);
    vs->gameObject().setActive(true);  // the vehicle panel on screen, as the menu leaves it
    w.frames(2);
    // The index counts from 0, so 1 goes with Vehicle2Price.
    vs->activeObjectIdx = 1;
    const int price = vs->Vehicle2Price;
    // A price of 0 would make the short balance below negative and leave nothing to be short of.
    ASSERT_GT(price, 0);
    w.prefs.setInt(keys::kTotalEarning, price - 1);
    vs->UnlockYesFun();
    EXPECT_EQ(w.started("purchase"), 0u);
    // The exact price is the boundary: one less buys nothing, while this much is enough and leaves
    // 0.
    w.prefs.setInt(keys::kTotalEarning, price);
    vs->UnlockYesFun();
    EXPECT_EQ(w.started("purchase"), 1u);
    EXPECT_EQ(w.prefs.getInt(keys::kTotalEarning), 0);
}

}  // namespace
}  // namespace zb

#pragma once
// An engine with what the ad manager reaches (progress store, toast, clock, ad service) and one
// inactive ad manager on a "Boot" scene; the test attaches the SDK and activates it if it wants
// the start step.

#include <memory>

#include "ads/ad_manager.hpp"
#include "platform/adsdk/ad_service.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/clock.hpp"
#include "platform/services/toast.hpp"
#include "support/engine_fixture.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/services.hpp"

namespace zb::test {

struct AdsEngine {
    MemoryPrefs prefs;
    ManualClock clock{TimePoint{} + std::chrono::hours(24 * 20000)};
    std::unique_ptr<Toast> toast;
    AdService service;
    EngineFixture f;
    AdManager* ads = nullptr;

    AdsEngine() {
        toast = std::make_unique<Toast>(f.log);
        Services s;
        s.prefs = &prefs;
        s.toast = toast.get();
        s.clock = &clock;
        f.engine = std::make_unique<Engine>(f.log, s, std::filesystem::path("."));
        f.engine->addSystem(service);
        f.scene = &f.engine->createScene("Boot");
        auto* obj = f.scene->createObject("Ads");
        obj->setActive(false);
        ads = obj->addComponent<AdManager>();
    }
};

}  // namespace zb::test

/*
 * Stands up one engine with a single scene and hands it pointers to the services it owns, so a
 * test can run frames and then read what the screens did from the save counter, the analytics
 * events and the log. The object makers go through the engine fixture, while the query helpers
 * only read recorded data. The services are filled in before the engine is made, because the
 * engine receives them in its constructor. They must outlive the scene objects that report to
 * them.
 */
#pragma once
// An engine for the home screens: an in-memory progress store that counts explicit saves,
// recorded analytics, logged links, a quit request, tweens, and the scene's SFXManager (without a
// source, so sounds are skipped quietly). Helpers build the scene objects the screens point at.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "foundation/sfx_manager.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/services.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/links.hpp"
#include "platform/services/quit.hpp"
#include "platform/services/toast.hpp"
#include "platform/tween/tween_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "support/engine_fixture.hpp"
#include "support/rect_at.hpp"

namespace zb::test {

class SavingPrefs : public MemoryPrefs {
public:
    int saves = 0;
    // Only counts and does not call the base save, so the counter equals the number of times save
    // ran on this store.
    void save() override { ++saves; }
};

struct MenusWorld {
    // Declared first, so it is built before the members that take its log and destroyed after
    // them.
    EngineFixture f;
    SavingPrefs prefs;
    Analytics analytics{f.log};
    Links links{f.log, true};
    QuitRequest quit;
    Toast toast{f.log};
    // Held by pointer because the engine it needs exists only once the constructor body has made
    // it.
    std::unique_ptr<TweenSystem> tweens;

    MenusWorld() {
        Services s;
        s.prefs = &prefs;
        s.analytics = &analytics;
        s.links = &links;
        s.quit = &quit;
        s.toast = &toast;
        f.engine = std::make_unique<Engine>(f.log, s, std::filesystem::path("."));
        f.scene = &f.engine->createScene("Home");
        tweens = std::make_unique<TweenSystem>(*f.engine);
        f.make("SFX")->addComponent<SFXManager>();
    }
    // Scenes go first: their disable steps still send events to the services.
    ~MenusWorld() {
        f.engine->unloadAll();
        // Dropped by hand while the engine it was built on still lives; f destroys that engine
        // later.
        tweens.reset();
    }

    Engine& engine() { return *f.engine; }
    // The active flag is applied before the object is returned, so with false the caller adds
    // components to an object that is already inactive.
    GameObject* make(std::string name, GameObject* parent = nullptr, bool active = true) {
        GameObject* o = f.make(std::move(name), parent);
        o->setActive(active);
        return o;
    }
    Text* text(std::string name, GameObject* parent = nullptr) {
        return make(std::move(name), parent)->addComponent<Text>();
    }
    Slider* slider(std::string name, GameObject* parent, float lo = 0, float hi = 100) {
        auto* s = make(std::move(name), parent)->addComponent<Slider>();
        s->setMax(hi);
        s->setMin(lo);
        return s;
    }
    void frames(int n) { f.frames(n); }
    void seconds(float s) { f.seconds(s); }

    // Returns a copy of the first match in recorded order, or nothing; later events of the same
    // name are not seen here.
    std::optional<AnalyticsEvent> design(std::string_view name) const {
        for (auto& e : analytics.events())
            if (e.kind == AnalyticsEvent::Design && e.name == name) return e;
        return std::nullopt;
    }
    int designCount(std::string_view name) const {
        return int(std::count_if(analytics.events().begin(), analytics.events().end(),
                                 [&](auto& e) { return e.name == name; }));
    }
    // A case-sensitive substring match on error lines only; the same text at another level does
    // not count.
    bool loggedError(std::string_view part) const {
        for (auto& l : f.log.lines())
            if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts lines, not occurrences, so a test can check that a problem was reported exactly once.
    int errorsContaining(std::string_view part) const {
        return int(std::count_if(f.log.lines().begin(), f.log.lines().end(), [&](auto& l) {
            return l.level == LogLevel::Error && l.text.find(part) != std::string::npos;
        }));
    }
};

}  // namespace zb::test

/*
 * Tests three small components that act when they are enabled or started. Each object is mostly
 * built inactive, given its component and settings, and then activated, so that the enabling
 * itself sets off the behaviour under test. The delay tests step scaled time, the event test
 * counts calls on a listener, and the stretch test swaps in an engine with a chosen screen size.
 */
#include <gtest/gtest.h>

#include "effects/delayed_disable_destroy.hpp"
#include "effects/invoke_events.hpp"
#include "effects/multires.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/services/screen.hpp"
#include "support/engine_fixture.hpp"

namespace zb {
namespace {

// Gone is due at 1 s and Notice at 0.5 s. At 0.45 s both remain, and at 0.55 s only Notice is off.
// Enabled again then, Notice is due at 1.05 s, so at 1.1 s both delays have run out.
TEST(DelayedDisableDestroy, DestroysOrSwitchesOffAfterItsDelayEachTimeItIsEnabled) {
    test::EngineFixture f;
    GameObject* gone = f.make("Gone");
    gone->setActive(false);
    auto* d = gone->addComponent<DelayedDisableDestroy>();
    d->disableType = DisableType::destroy;
    d->delayTime = 1;
    gone->setActive(true);
    GameObject* notice = f.make("Notice");
    notice->setActive(false);
    // No type is set here: the default switches the object off and keeps it, so it can be enabled
    // again.
    notice->addComponent<DelayedDisableDestroy>()->delayTime = 0.5f;
    notice->setActive(true);

    f.seconds(0.45f);
    EXPECT_TRUE(notice->activeSelf());
    f.seconds(0.1f);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_NE(f.engine->findPath("/Gone"), nullptr);

    notice->setActive(true);
    f.seconds(0.55f);
    EXPECT_FALSE(notice->activeSelf()) << "enabled again, it switches off again";
    EXPECT_EQ(f.engine->findPath("/Gone"), nullptr) << "gone a second after it was enabled";

    // Time scale 0 holds a pending switch-off.
    notice->setActive(true);
    f.engine->setTimeScale(0);
    f.seconds(2);
    EXPECT_TRUE(notice->activeSelf());
    f.engine->setTimeScale(1);
    f.seconds(0.55f);
    EXPECT_FALSE(notice->activeSelf());
}

// The delay is left at its default, and the 5 seconds at scale 0 do not count towards it: the
// object must outlast them, then go within 2.05 s of running time.
TEST(DelayedDisableDestroy, TimeScaleZeroHoldsADestroy) {
    test::EngineFixture f;
    GameObject* o = f.make("Burst");
    o->setActive(false);
    auto* d = o->addComponent<DelayedDisableDestroy>();
    d->disableType = DisableType::destroy;
    o->setActive(true);
    f.engine->setTimeScale(0);
    f.seconds(5);
    EXPECT_NE(f.engine->findPath("/Burst"), nullptr);
    f.engine->setTimeScale(1);
    f.seconds(2.05f);
    EXPECT_EQ(f.engine->findPath("/Burst"), nullptr);
}

class Counter : public Component {
    ZB_COMPONENT(Counter)
public:
    std::vector<std::string> heard;
    // Event bindings name the component and the operation as strings, so Hear has to be registered
    // under this name to be reached.
    static void reflect(TypeBuilder<Counter>& t) { t.op("Hear", &Counter::Hear); }
    void Hear(std::string s) { heard.push_back(std::move(s)); }
};

// No frame runs between the switches, so the actions must be raised within setActive itself, and
// in the order they were bound.
TEST(InvokeEvents, RaisesItsActionsOnEnableAndDisable) {
    test::EngineFixture f;
    GameObject* listener = f.make("Listener");
    auto* counter = listener->addComponent<Counter>();
    GameObject* o = f.make("Panel");
    o->setActive(false);
    auto* e = o->addComponent<InvokeEvents>();
    e->enableEvent.setBindings({{refTo(listener), "Counter", "Hear", Value("on")}});
    e->disableEvent.setBindings({{refTo(listener), "Counter", "Hear", Value("off")},
                                 {refTo(listener), "Counter", "Hear", Value("off again")}});
    o->setActive(true);
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(counter->heard, (std::vector<std::string>{"on", "off", "off again", "on"}));

    GameObject* quiet = f.make("Quiet");
    quiet->addComponent<InvokeEvents>();
    quiet->setActive(false);  // no actions bound: nothing to raise, nothing logged
    // The log covers the whole test, so the raises on the listener must have gone through without
    // a message too.
    EXPECT_EQ(f.log.size(), 0u);
}

TEST(Multires, StretchesToTheScreenAtStartAndAsksForLandscape) {
    struct Case {
        int width, height;
        float factor;
    };
    // The factor is the screen's aspect ratio over that of 800 x 480: 2400 / 1080 is 2.222, and
    // divided by 1.667 it gives 4 / 3.
    const Case cases[] = {{800, 480, 1.0f}, {1920, 1080, 16.0f / 15.0f}, {2400, 1080, 4.0f / 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Screen screen;
        screen.setSize(c.width, c.height);
        screen.setOrientation(Orientation::Portrait);
        Services services;
        services.screen = &screen;
        test::EngineFixture f;
        // The screen can only be supplied when an engine is constructed, so the fixture's engine
        // is replaced. The scene pointer must follow, as it referred to the old engine's scene.
        // Screen and services are declared before the fixture and so outlive the engine that uses
        // them.
        f.engine = std::make_unique<Engine>(f.log, services, std::filesystem::path("."));
        f.scene = &f.engine->createScene("T");
        GameObject* bg = f.make("Background");
        bg->setActive(false);
        bg->transform().setLocalScale({3, 2, 1});
        bg->transform().setLocalPosition({1.5f, 4, 10});
        auto* sprite = bg->addComponent<SpriteRenderer>();
        auto* m = bg->addComponent<Multires>();
        bg->setActive(true);
        f.frames(1);
        // Only x is stretched, position as well as scale: at 4 / 3 the scale goes from 3 to 4 and
        // the position from 1.5 to 2.
        EXPECT_NEAR(bg->transform().localScale().x, 3 * c.factor, 1e-5f);
        EXPECT_NEAR(bg->transform().localPosition().x, 1.5f * c.factor, 1e-5f);
        EXPECT_EQ(bg->transform().localScale().y, 2);
        EXPECT_EQ(bg->transform().localPosition().y, 4);
        EXPECT_EQ(bg->transform().localPosition().z, 10);
        EXPECT_EQ(m->x, 800);
        EXPECT_EQ(m->y, 480);
        EXPECT_EQ(m->render.get(), sprite);
        EXPECT_EQ(screen.orientation(), Orientation::LandscapeLeft);

        screen.setSize(480, 800);  // turned or resized later: the start decided
        f.frames(3);
        EXPECT_NEAR(bg->transform().localScale().x, 3 * c.factor, 1e-5f);
    }
}

}  // namespace
}  // namespace zb

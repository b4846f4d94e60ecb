/*
 * Checks that the frame signature differs when the picture would differ and stays equal when it
 * would not. Each case builds a fresh Menu, reads the signature, makes a change, runs one engine
 * frame and reads it again. The signature is computed from the engine, the UI system and a
 * drawable size, so no window or picture is needed to compare two frames. A second test covers
 * things animated by the clock, whose signature must differ from one frame to the next with no
 * change made in between.
 */
#include "platform/render/gl/frame_signature.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/services.hpp"
#include "platform/engine/time.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/particle_burst.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_types.hpp"
#include "platform/services/toast.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/shine.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"
#include "support/rect_at.hpp"

namespace zb {
namespace {

// Something the screen does not show: its changes must not cost a frame.
class Bookkeeper : public Component {
    ZB_COMPONENT(Bookkeeper)
public:
    int count = 0;
    // Registering count makes the case that sets it to 7 cover a field the type system knows
    // about, so being registered alone must not alter the signature.
    static void reflect(TypeBuilder<Bookkeeper>& t) { t.field("count", &Bookkeeper::count); }
};

// A menu as the home screen has one: a panel with a label, a bare bar, a hidden label, and a
// 3D scene behind it.
struct Menu {
    // Members are built in this order: toast takes log, and the engine later takes log and a
    // pointer to toast. Both must stay declared above the engine so that they outlive it.
    Log log;
    Toast toast{log};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UiSystem> ui;
    // Filled in by the constructor for the cases to change. They refer to objects of the engine's
    // scene, so use them only while the engine exists.
    GameObject *panel, *label, *hidden, *bar, *mesh, *camera;

    Menu() {
        registerUiTypes();
        registerRenderTypes();
        registerTypes<Bookkeeper>();
        log.setEcho(false);
        Services services;
        services.toast = &toast;
        engine = std::make_unique<Engine>(log, services, std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "fixtures" / "assets");
        Scene& scene = engine->createScene("Menu");
        ui = std::make_unique<UiSystem>(*engine);
        // The button case presses at {640, 360}, the middle of a 1280 by 720 screen, so change the
        // two together.
        ui->setScreenSize(1280, 720);
        GameObject* canvas = scene.createObject("Canvas");
        canvas->addComponent<Canvas>();
        panel = scene.createObject("Panel", canvas);
        panel->rect() = test::rectAt({0, 0}, {600, 400});
        panel->addComponent<Image>();
        panel->addComponent<Bookkeeper>();
        panel->addComponent<Button>();
        label = scene.createObject("Label", panel);
        label->rect() = test::rectAt({0, 100}, {400, 60});
        label->addComponent<Text>()->text = "120 $";
        hidden = scene.createObject("Hidden", panel);
        hidden->addComponent<Text>()->text = "later";
        // Switched off before the first signature is read: one case then turns it on and expects a
        // difference, another edits its text while off and expects none.
        hidden->setActive(false);
        bar = scene.createObject("Bar", panel);
        bar->rect() = test::rectAt({0, -100}, {400, 30});
        bar->addComponent<Slider>()->setMax(100);
        mesh = scene.createObject("Ground");
        mesh->addComponent<MeshRenderer>();
        camera = scene.createObject("Camera");
        camera->addComponent<Camera>();
        camera->transform().setLocalPosition({0, 2, -10});
        // Runs one frame so that the first signature a test reads comes from a scene already
        // stepped once, not from one just put together.
        frame();
    }
    // The UI system was built on the engine, so it goes first; the registry's statics are reset
    // only after both are gone, so the next Menu starts afresh.
    ~Menu() {
        ui.reset();
        engine.reset();
        Registry::global().resetStatics();
    }
    void frame() { engine->frame(1.0f / 60.0f); }
    // The default size matches the screen size given to the UI system; only the drawable size test
    // passes another.
    uint64_t signature(int width = 1280, int height = 720) {
        return gl::frameSignature(*engine, *ui, width, height);
    }
};

TEST(FrameSignature, ChangesWithWhatIsDrawnAndOnlyWithThat) {
    struct Case {
        const char* what;
        std::function<void(Menu&)> change;
        bool shows;  // the next frame looks different
    } cases[] = {
        {"nothing but time passing", [](Menu&) {}, false},
        {"a coin counter's text", [](Menu& m) { m.label->getComponent<Text>()->text = "125 $"; }, true},
        {"a text's colour", [](Menu& m) { m.label->getComponent<Text>()->color = {1, 0, 0, 1}; }, true},
        {"an image's colour", [](Menu& m) { m.panel->getComponent<Image>()->color = {0, 0, 1, 1}; }, true},
        {"an image's fill", [](Menu& m) { m.panel->getComponent<Image>()->fillAmount = 0.5f; }, true},
        {"a loading bar's value", [](Menu& m) { m.bar->getComponent<Slider>()->setValue(40); }, true},
        {"a button held down", [](Menu& m) { m.ui->pointerDown({640, 360}); }, true},
        {"a panel moved", [](Menu& m) { m.panel->rect() = test::rectAt({10, 0}, {600, 400}); }, true},
        {"a label shown", [](Menu& m) { m.hidden->setActive(true); }, true},
        {"a label closed", [](Menu& m) { m.label->setActive(false); }, true},
        {"an image switched off", [](Menu& m) { m.panel->getComponent<Image>()->setEnabled(false); }, true},
        {"a shine band switched on", [](Menu& m) { m.panel->addComponent<Shine>(); }, true},
        {"a toast", [](Menu& m) { m.toast.showLong("Saved", m.engine->time().unscaledTime); }, true},
        {"a mesh moved", [](Menu& m) { m.mesh->transform().setLocalPosition({0, 1, 0}); }, true},
        {"a mesh's colour", [](Menu& m) { m.mesh->getComponent<MeshRenderer>()->color = {1, 0, 0, 1}; }, true},
        {"a mesh hidden", [](Menu& m) { m.mesh->getComponent<MeshRenderer>()->visible = false; }, true},
        {"a particle burst", [](Menu& m) { m.mesh->addComponent<ParticleBurst>(); }, true},
        {"the camera turned", [](Menu& m) { m.camera->transform().setLocalRotation(Quat::euler({0, 10, 0})); }, true},
        {"the camera's sky", [](Menu& m) { m.camera->getComponent<Camera>()->sky = false; }, true},
        {"a field of something not drawn", [](Menu& m) { m.panel->getComponent<Bookkeeper>()->count = 7; }, false},
        {"the text of a hidden label", [](Menu& m) { m.hidden->getComponent<Text>()->text = "now"; }, false},
    };
    // A new Menu for each row keeps one change from leaking into the next comparison.
    for (const Case& c : cases) {
        Menu m;
        uint64_t before = m.signature();
        c.change(m);
        // The frame also moves the clock on by 1/60 s. The first row changes nothing else and
        // expects equality, which shows that a difference in the other rows comes from their
        // change.
        m.frame();
        // Comparing two booleans tests both directions: "125 $" in place of "120 $" must alter the
        // signature, while the hidden label's new text must leave it equal.
        EXPECT_EQ(m.signature() != before, c.shows) << c.what;
    }
}

TEST(FrameSignature, WhatMovesWithTheClockNeverRests) {
    struct Case {
        const char* what;
        std::function<void(Menu&)> add;
    } cases[] = {
        {"a shine band", [](Menu& m) { m.panel->addComponent<Shine>(); }},
        {"a glowing surface", [](Menu& m) { m.mesh->getComponent<MeshRenderer>()->material = SurfaceMaterial::Glow; }},
        {"live particles", [](Menu& m) { m.mesh->addComponent<ParticleBurst>()->loop = true; }},
        {"an emitter throwing particles", [](Menu& m) {
             // At 30 particles a second a 1/60 s frame is worth half a particle, yet the signature
             // must differ on the very next frame.
             auto* e = m.mesh->addComponent<ParticleEmitter>();
             e->rate = 30;
             e->emitting = true;
         }},
    };
    for (const Case& c : cases) {
        Menu m;
        c.add(m);
        // This frame takes in the added component before the first reading, so the comparison
        // below sees the effect of the clock and not of the adding.
        m.frame();
        uint64_t before = m.signature();
        m.frame();
        EXPECT_NE(m.signature(), before) << c.what;
    }
}

TEST(FrameSignature, TheDrawableSizeCounts) {
    Menu m;
    // No frame runs between these calls. The equal pair shows that asking twice gives the same
    // answer, so the unequal pair differs by size alone.
    EXPECT_NE(m.signature(1280, 720), m.signature(1920, 1080));
    EXPECT_EQ(m.signature(1280, 720), m.signature(1280, 720));
}

}  // namespace
}  // namespace zb

/*
 * Tests derive from UiWorld, directly or through UiFixture, place elements under a canvas, send
 * pointer input in screen coordinates and run frames to let it take effect. UiRecorder stands at
 * the far end of a binding and keeps what was called.
 */
#pragma once
// An engine with a UiSystem at 1280x720 (scale 1: screen y = 720 - canvas y), and helpers that
// build interface elements in code.

#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"
#include "support/engine_fixture.hpp"
#include "support/rect_at.hpp"
#include "platform/engine/reflection.hpp"

namespace zb::test {

// Notes the operations that bindings call on it.
class UiRecorder : public Component {
    ZB_COMPONENT(UiRecorder)
public:
    // In call order, with arguments written out, so a test can compare the whole list, as in
    // "HitWith(7)".
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void HitWith(int v) { calls.push_back("HitWith(" + std::to_string(v) + ")"); }
    void Named(std::string s) { calls.push_back("Named(" + s + ")"); }
    // Bindings find an operation by the name given here, so a new method needs its own entry.
    static void reflect(TypeBuilder<UiRecorder>& t) {
        t.op("Hit", &UiRecorder::Hit);
        t.op("HitWith", &UiRecorder::HitWith);
        t.op("Named", &UiRecorder::Named);
    }
};

struct UiWorld {
    EngineFixture f{std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "platform" / "ui" / "assets"};
    // Declared after f because it needs the engine; it is also destroyed before it.
    UiSystem ui{*f.engine};

    // Types must be registered before anything adds components or loads a scene that names them.
    UiWorld() {
        registerUiTypes();
        registerTypes<UiRecorder>();
    }

    GameObject* canvas(std::string name = "Canvas", int sortOrder = 0) {
        GameObject* c = f.make(std::move(name));
        c->addComponent<Canvas>()->sortOrder = sortOrder;
        return c;
    }
    GameObject* element(std::string name, GameObject* parent, RectSpec r) {
        GameObject* o = f.make(std::move(name), parent);
        o->rect() = r;
        return o;
    }
    GameObject* panel(std::string name, GameObject* parent, RectSpec r) {
        GameObject* o = element(std::move(name), parent, r);
        o->addComponent<Image>();
        return o;
    }
    // A button with an image; each click adds one to *clicks.
    Button* button(std::string name, GameObject* parent, RectSpec r, int* clicks = nullptr) {
        GameObject* o = panel(std::move(name), parent, r);
        auto* b = o->addComponent<Button>();
        // The callback keeps the pointer itself, so the counter must outlive any click on the
        // button. With null, no callback is added.
        if (clicks) b->onClick.addCallback(*b, "count", [clicks] { ++*clicks; });
        return b;
    }
    void frame() { f.frames(1); }
    // p is in screen coordinates: {640, 360} hits an element centred at canvas (0, 0).
    void clickAt(Vec2 p) {
        ui.click(p);
        frame();
    }
};

struct UiFixture : ::testing::Test, UiWorld {};

}  // namespace zb::test

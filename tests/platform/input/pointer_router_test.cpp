/*
 * Feeds pointer, wheel, text and key input to a PointerRouter and checks what reaches the
 * interface and the riding controls. RouterWorld lays out two riding buttons, a plain button, a
 * list and an input field; its run hands one Step to the router and then steps a frame, so steps
 * never share a frame. A table of event sequences gets a new world for each row and compares held
 * controls, clicks, list position and field text at the end, while the remaining tests look at
 * states between events.
 */
#include "platform/input/pointer_router.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/input/input_types.hpp"
#include "platform/input/ride_button.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"
#include "support/engine_fixture.hpp"
#include "support/rect_at.hpp"

namespace zb {

// gtest finds PrintTo through the argument's own namespace, so it must stay in zb and outside the
// unnamed one; without it a failed comparison would not show control names.
void PrintTo(Control c, std::ostream* os) { *os << controlName(c); }

namespace {

// Screen points at 1280x720 (scale 1) of what the fixture lays out.
constexpr Vec2 kThrottle{1100, 600}, kLeft{180, 600};  // riding buttons, 150 across
constexpr Vec2 kGo{640, 560};                          // a plain button, 200x100
constexpr Vec2 kList{640, 330};                        // a horizontal list, 400x120
constexpr Vec2 kName{640, 120};                        // an input field, 400x60
constexpr Vec2 kBare{640, 680};                        // nothing there

// The kCases table below copies these ids while the globals are set up, so they have to be defined
// before it.
const PointerId kMouse = PointerId::Mouse();
const PointerId kThumb = PointerId::Finger(11), kOtherThumb = PointerId::Finger(12);

// One input a backend would send; each is followed by a frame.
struct Step {
    // The kind decides which one of the fields below run reads; the others keep their defaults.
    // The helpers fill Step by position, so a change in field order changes what they set.
    enum class Kind { Pointer, Wheel, Text, Key } kind;
    PointerEvent pointer{};
    Vec2 notches{};
    std::string text{};
    EditKey key = EditKey::Other;
};

Step ev(PointerId id, PointerPhase phase, Vec2 at) { return {Step::Kind::Pointer, {id, phase, at}}; }
Step began(PointerId id, Vec2 at) { return ev(id, PointerPhase::Began, at); }
Step moved(PointerId id, Vec2 at) { return ev(id, PointerPhase::Moved, at); }
Step ended(PointerId id, Vec2 at) { return ev(id, PointerPhase::Ended, at); }
Step cancelled(PointerId id, Vec2 at) { return ev(id, PointerPhase::Cancelled, at); }
Step wheel(Vec2 notches) { return {Step::Kind::Wheel, {}, notches}; }
Step typed(std::string text) { return {Step::Kind::Text, {}, {}, std::move(text)}; }
Step key(EditKey k) { return {Step::Kind::Key, {}, {}, {}, k}; }

// Rows fill the fields by position and stop after the last one they need, so the defaults describe
// a run where nothing was clicked, scrolled or typed.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::set<Control> held;  // riding controls held at the end
    int clicks = 0;          // of the plain button
    float listX = 0;         // the list's content position
    std::string fieldText = "";
    bool typing = false;  // a field still takes the keys
};

// Kept apart from gtest's base class so that the table test can create one per row, while
// PointerRouterTest inherits it for the other tests.
struct RouterWorld {
    test::EngineFixture f;
    Controls controls;
    UiSystem ui{*f.engine};
    PointerRouter router{*f.engine, ui, controls};
    GameObject* canvas = nullptr;
    GameObject* ridePanel = nullptr;
    ScrollView* list = nullptr;
    InputField* field = nullptr;
    int clicks = 0;

    RouterWorld() {
        registerUiTypes();
        registerInputTypes();
        f.engine->addSystem(controls);
        ui.setScreenSize(1280, 720);
        canvas = f.make("Canvas");
        canvas->addComponent<Canvas>();
        // A parent just for the riding buttons, so a test can close them together and leave the
        // rest in place.
        ridePanel = f.make("Controls", canvas);
        rideButton("Throttle", Control::Throttle, kThrottle);
        rideButton("Left", Control::Left, kLeft);

        auto* go = element("Go", canvas, kGo, {200, 100})->addComponent<Button>();
        go->onClick.addCallback(*go, "count", [this] { ++clicks; });

        GameObject* listObj = element("List", canvas, kList, {400, 120});
        list = listObj->addComponent<ScrollView>();
        list->vertical = false;
        GameObject* content = f.make("Content", listObj);
        // Content 1200 wide in a list 400 wide leaves 800 to scroll, far more than the 120 that
        // the wheel cases use.
        content->rect() = test::rectAt({0, 0}, {1200, 120}, {0, 1}, {0, 1});
        list->content = refTo(content);

        GameObject* nameObj = element("Name", canvas, kName, {400, 60});
        field = nameObj->addComponent<InputField>();
        field->textComponent = refTo(f.make("Text", nameObj)->addComponent<Text>());
        f.frames(1);
    }
    // The system leaves the engine before controls is destroyed, which happens ahead of the engine
    // fixture.
    ~RouterWorld() { f.engine->removeSystem(controls); }

    GameObject* element(std::string name, GameObject* parent, Vec2 screen, Vec2 size) {
        GameObject* o = f.make(std::move(name), parent);
        // Screen points count y down from the top, rects up from the bottom: kGo at 560 is placed
        // at 160.
        o->rect() = test::rectAt({screen.x, 720 - screen.y}, size, {0, 0});
        o->addComponent<Image>();
        return o;
    }
    void rideButton(std::string name, Control c, Vec2 screen) {
        element(std::move(name), ridePanel, screen, {150, 150})->addComponent<RideButton>()->control = c;
    }

    // As the window's frame does it: the router's frame start, the events, the engine frame.
    void frame() {
        f.frames(1);
        // Opens the next frame, so the events of a following run fall between it and the next
        // engine frame.
        router.beginFrame();
    }
    void run(const Step& s) {
        switch (s.kind) {
            case Step::Kind::Pointer:
                router.pointer(s.pointer);
                break;
            case Step::Kind::Wheel:
                router.wheel(s.notches);
                break;
            case Step::Kind::Text:
                router.text(s.text);
                break;
            case Step::Kind::Key:
                router.editKey(s.key);
                break;
        }
        frame();
    }
    // Asks for these four controls only; a held control missing from the list would go unnoticed
    // by the comparison.
    std::set<Control> held() const {
        std::set<Control> out;
        for (Control c : {Control::Throttle, Control::Brake, Control::Left, Control::Right})
            if (controls.held(c)) out.insert(c);
        return out;
    }
};

struct PointerRouterTest : ::testing::Test, RouterWorld {};

// The first finger down acts as the pointer, which can click, so rows about what a second thumb
// does by itself first rest kThumb on kBare. Throttle spans x 1025 to 1175, so 900 and 1000 are
// off it. Two wheel notches of {1, 0} move the list from 0 to -120, 60 a notch. In the first
// typing row, "Zoe" loses its e to backspace, gains an a and ends as "Zoa", with typing false
// after Done.
const Case kCases[] = {
    {"two fingers on two riding buttons hold both",
     {began(kThumb, kThrottle), began(kOtherThumb, kLeft)},
     {Control::Throttle, Control::Left}},
    {"two fingers on two riding buttons, both lifted",
     {began(kThumb, kThrottle), began(kOtherThumb, kLeft), ended(kOtherThumb, kLeft),
      ended(kThumb, kThrottle)},
     {}},
    {"the pointer lifting leaves the second thumb holding",
     {began(kThumb, kThrottle), began(kOtherThumb, kLeft), ended(kThumb, kThrottle)},
     {Control::Left}},
    {"a second thumb sliding off its button lets go",
     {began(kThumb, kBare), began(kOtherThumb, kThrottle), moved(kOtherThumb, {900, 600})},
     {}},
    {"a second thumb sliding onto another button holds that one instead",
     {began(kThumb, kBare), began(kOtherThumb, kThrottle), moved(kOtherThumb, {1000, 600}),
      moved(kOtherThumb, kLeft)},
     {Control::Left}},
    {"a second thumb sliding onto a button takes it up",
     {began(kThumb, kBare), began(kOtherThumb, {900, 600}), moved(kOtherThumb, kThrottle)},
     {Control::Throttle}},
    {"a second thumb cancelled on its button lets go",
     {began(kThumb, kBare), began(kOtherThumb, kThrottle), cancelled(kOtherThumb, kThrottle)},
     {}},
    {"a second thumb on a plain button does not press it",
     {began(kThumb, kBare), began(kOtherThumb, kGo), ended(kOtherThumb, kGo)},
     {}},
    {"the pointer finger lifted on a button clicks it",
     {began(kThumb, kGo), ended(kThumb, kGo)},
     {}, 1},
    {"the pointer finger cancelled on a button does not click",
     {began(kThumb, kGo), cancelled(kThumb, kGo)},
     {}, 0},
    {"after a cancelled pointer finger the next touch is the pointer",
     {began(kThumb, kGo), cancelled(kThumb, kGo), began(kOtherThumb, kGo), ended(kOtherThumb, kGo)},
     {}, 1},
    {"a mouse press starting outside and ending inside a button does not click",
     {began(kMouse, kBare), moved(kMouse, kGo), ended(kMouse, kGo)},
     {}, 0},
    {"a finger press starting outside and ending inside a button does not click",
     {began(kThumb, kBare), moved(kThumb, kGo), ended(kThumb, kGo)},
     {}, 0},
    {"a mouse press inside a button clicks",
     {moved(kMouse, kGo), began(kMouse, kGo), ended(kMouse, kGo)},
     {}, 1},
    {"the wheel over the list scrolls it, a notch right showing what is right",
     {moved(kMouse, kList), wheel({1, 0}), wheel({1, 0})},
     {}, 0, -120},
    {"the wheel scrolls only the axes the list scrolls",
     {moved(kMouse, kList), wheel({0, 3})},
     {}, 0, 0},
    {"the wheel outside the list leaves it",
     {moved(kMouse, kBare), wheel({1, 0})},
     {}, 0, 0},
    {"the wheel follows the mouse, not a finger",
     {moved(kMouse, kBare), began(kThumb, kList), wheel({1, 0})},
     {}, 0, 0},
    {"typing into a focused field, with backspace and done",
     {began(kMouse, kName), ended(kMouse, kName), typed("Zoe"), key(EditKey::Backspace),
      typed("a"), key(EditKey::Done)},
     {}, 0, 0, "Zoa", false},
    {"typing goes on until the edit is done",
     {began(kMouse, kName), ended(kMouse, kName), typed("Mi"), key(EditKey::Other), typed("a")},
     {}, 0, 0, "Mia", true},
    {"typing with no field focused is dropped",
     {typed("Zoe"), key(EditKey::Backspace)},
     {}, 0, 0, "", false},
};

TEST(PointerRouter, EventSequences) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RouterWorld t;  // a fresh interface for each case
        for (const Step& s : c.steps) t.run(s);
        // One more frame without input: a control must stay held with no new event to renew it.
        t.frame();
        EXPECT_EQ(t.held(), c.held);
        EXPECT_EQ(t.clicks, c.clicks);
        EXPECT_FLOAT_EQ(t.list->contentPosition().x, c.listX);
        EXPECT_EQ(t.field->text(), c.fieldText);
        EXPECT_EQ(t.router.typing().has_value(), c.typing);
    }
}

TEST_F(PointerRouterTest, ARestingThumbLetsGoWhenItsButtonCloses) {
    run(began(kThumb, kBare));
    run(began(kOtherThumb, kThrottle));
    ASSERT_TRUE(controls.held(Control::Throttle));
    ridePanel->setActive(false);
    // No event comes from the resting thumb, so the release must come from the frame itself.
    frame();
    EXPECT_FALSE(controls.held(Control::Throttle)) << "the thumb did not move, the panel closed";
}

TEST_F(PointerRouterTest, KeysTypeOnlyWhileAFieldIsFocusedAndTheFieldIsPlaced) {
    EXPECT_FALSE(router.editKey(EditKey::Other)) << "no field: keys ride";
    EXPECT_FALSE(router.typing());
    run(began(kMouse, kName));
    run(ended(kMouse, kName));
    std::optional<TypingArea> area = router.typing();
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->onScreen);
    // The top left is the field's centre less half its size, y counted downward: 640 - 200 = 440
    // and 120 - 30 = 90.
    EXPECT_FLOAT_EQ(area->topLeft.x, 440);
    EXPECT_FLOAT_EQ(area->topLeft.y, 90);
    EXPECT_FLOAT_EQ(area->size.x, 400);
    EXPECT_FLOAT_EQ(area->size.y, 60);
    EXPECT_TRUE(router.editKey(EditKey::Other)) << "a focused field takes every key";
    // Done is itself taken by the field; the edit ends at once, without a frame, so the next key
    // is refused.
    EXPECT_TRUE(router.editKey(EditKey::Done));
    EXPECT_FALSE(router.typing()) << "done ends the edit";
    EXPECT_FALSE(router.editKey(EditKey::Other));
}

TEST_F(PointerRouterTest, TheMouseLeavingEndsTheHoverUnlessPressed) {
    Selectable* go = selectableAt(*ui.hitTest(kGo));
    ASSERT_NE(go, nullptr);
    run(moved(kMouse, kGo));
    EXPECT_EQ(go->state(), Selectable::State::Hovered);
    run(ev(kMouse, PointerPhase::Left, {}));
    EXPECT_EQ(go->state(), Selectable::State::Normal);

    run(moved(kMouse, kGo));
    run(began(kMouse, kGo));
    // The mouse leaves with its button down, so the press goes on; the release at kBare ends it
    // without a click on Go.
    run(ev(kMouse, PointerPhase::Left, {}));
    run(ended(kMouse, kBare));
    EXPECT_EQ(go->state(), Selectable::State::Hovered) << "a press carried out keeps its hover";
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace zb

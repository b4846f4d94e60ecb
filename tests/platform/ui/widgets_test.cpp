/*
 * Exercises sliders, toggles, input fields and texts along the ways their state can change:
 * setters called from code, reflected field writes, scene files, copies and clicks. The same
 * limits must hold whichever way a value arrives, while events depend on the way: setters and
 * clicks raise them, reflected writes do not. What a widget shows, such as a slider's fill or a
 * toggle's graphic, is checked together with its value.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "platform/engine/log.hpp"
#include "platform/engine/scene_loader.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "ui_fixture.hpp"

namespace zb {
namespace {

using test::rectAt;
using test::UiRecorder;

using WidgetsTest = test::UiFixture;

// One range and input, with the value the slider must hold afterwards.
struct SliderCase {
    float min, max;
    bool whole;
    float input, expected;
};

// With whole numbers on, the result must be whole and still inside the range. In 0.5..2.5 an input
// of 2.6 is clamped to 2.5 and ends as 2, because 3 would lie outside; 0.3 ends as 1. The range
// 0.2..0.8 holds no whole number, so the result is its lower end, 0.2.
TEST_F(WidgetsTest, SliderValueIsClampedAndRoundedFromCodeAndFromSetField) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const SliderCase cases[] = {
        {0, 100, false, 50, 50},
        {0, 100, false, -5, 0},
        {0, 100, false, 250, 100},
        {0, 100, false, kInf, 100},
        {0, 100, false, -kInf, 0},
        {0, 100, true, 37.6f, 38},
        {0, 100, true, 37.4f, 37},
        {0, 100, true, 99.7f, 100},
        {0.5f, 2.5f, true, 0.3f, 1},
        {0.5f, 2.5f, true, 2.6f, 2},
        {0.2f, 0.8f, true, 0.5f, 0.2f},
        // A range given backwards still clamps between its ends.
        {10, 0, false, 5, 5},
        {10, 0, false, -3, 0},
        {10, 0, false, 12, 10},
        // Not a number: the value stays where it was (42).
        {0, 100, false, kNaN, 42},
    };
    auto* slider = f.make("Bar")->addComponent<Slider>();
    const FieldInfo* valueField = slider->type().field("value");
    ASSERT_NE(valueField, nullptr);
    for (const auto& tc : cases) {
        for (bool viaField : {false, true}) {
            // One slider serves all the cases, so range and rounding are set anew on each pass.
            slider->setMin(tc.min);
            slider->setMax(tc.max);
            slider->setWholeNumbers(tc.whole);
            // A known starting value, which the not-a-number case must leave in place. In narrower
            // ranges it is itself clamped first.
            slider->setValue(42);
            if (viaField)
                valueField->set(slider, Value(double(tc.input)));
            else
                slider->setValue(tc.input);
            EXPECT_FLOAT_EQ(slider->value(), tc.expected)
                << "range " << tc.min << ".." << tc.max << (tc.whole ? " whole" : "") << ", input "
                << tc.input << (viaField ? " via set-field" : " via setValue");
        }
    }
}

// The event follows a change of the value, not the call: setMax(100) raises nothing, while
// setMax(50) pulls 80 down to 50 and raises it.
TEST_F(WidgetsTest, SliderRangeChangesClampTheValueAndOnlyCodeSettersRaiseTheEvent) {
    GameObject* c = canvas();
    GameObject* bar = element("Bar", c, rectAt({0, 0}, {500, 20}));
    GameObject* fill = f.make("Fill", bar);  // fills the bar until the slider drives it
    auto* slider = bar->addComponent<Slider>();
    slider->fillRect = refTo(fill);
    int changes = 0;
    slider->onValueChanged.addCallback(*slider, "count", [&] { ++changes; });

    slider->setMax(100);
    slider->setValue(80);
    EXPECT_EQ(changes, 1);
    slider->setValue(80);
    EXPECT_EQ(changes, 1) << "no change, no event";
    // The bar is 500 wide and 80 of 100 is 0.8, hence 400. No frame has run, so the setter itself
    // moved the fill.
    EXPECT_FLOAT_EQ(ui.screenRect(*fill)->w, 400) << "the fill follows the value";

    slider->setMax(50);
    EXPECT_FLOAT_EQ(slider->value(), 50) << "a smaller range pulls the value in";
    EXPECT_EQ(changes, 2);

    slider->type().field("value")->set(slider, Value(10.0));
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_EQ(changes, 2) << "reflected writes are data edits and raise nothing";
    // 10 of the new range 0..50 is a fifth of 500. A reflected write moves the fill although it
    // raises no event.
    EXPECT_FLOAT_EQ(ui.screenRect(*fill)->w, 100);
}

// Until the object is active, the written value is kept as given and the limits apply to whatever
// range is known when it is read. 70.4 is written before its range and before rounding is on, yet
// reads as 70 once 50..100 and whole numbers are in place.
TEST_F(WidgetsTest, DataWrittenBeforeTheSliderIsActiveMayComeInAnyOrder) {
    GameObject* bar = f.make("Bar");
    bar->setActive(false);
    auto* slider = bar->addComponent<Slider>();
    const TypeInfo& type = slider->type();
    type.field("value")->set(slider, Value(70.4));
    type.field("wholeNumbers")->set(slider, Value(true));
    type.field("maxValue")->set(slider, Value(100.0));
    type.field("minValue")->set(slider, Value(50.0));
    EXPECT_FLOAT_EQ(slider->value(), 70);

    bar->setActive(true);
    slider->setMax(60);
    // Widening the range again does not bring 70 back: the clamp to 60 replaced the value.
    slider->setMax(100);
    EXPECT_FLOAT_EQ(slider->value(), 60) << "once live, a range change clamps what the value is";
}

TEST_F(WidgetsTest, SceneDataSetsWidgetsThroughTheSameRulesAndCopiesKeepThem) {
    ASSERT_TRUE(f.engine->loadSceneIndex());
    ASSERT_TRUE(f.engine->loadScene("Widgets")) << f.log.lines().back().text;
    auto* slider = f.engine->findPath("/Canvas/Bar")->getComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->minValue(), 50);
    EXPECT_FLOAT_EQ(slider->value(), 70) << "set against the scene's range, then rounded";
    // The value 70 lies (70 - 50) / (100 - 50) = 0.4 along the range, and the bar is 600 wide.
    EXPECT_NEAR(ui.screenRect(*f.engine->findPath("/Canvas/Bar/Fill"))->w, 600 * 0.4f, 1e-3);

    GameObject* copy = f.engine->instantiate(slider->gameObject(), slider->gameObject().parent());
    auto* copied = copy->getComponent<Slider>();
    EXPECT_FLOAT_EQ(copied->value(), 70) << "the copy's range is set before its value";
    EXPECT_TRUE(copied->wholeNumbers());
    // The copy must drive its own fill; a reference left on the original's would move the wrong
    // bar.
    EXPECT_EQ(copied->fillRect.get(), copy->child(0)) << "references inside the copy are remapped";

    auto* toggle = f.engine->findPath("/Canvas/Sound")->getComponent<Toggle>();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(f.engine->findPath("/Canvas/Sound/Check")->activeSelf())
        << "the graphic shows the state";

    auto* label = f.engine->findPath("/Canvas/Play/Label")->getComponent<Text>();
    EXPECT_EQ(label->alignment, TextAlignment::BottomRight);
    EXPECT_EQ(label->visibleText(), "Play");
    EXPECT_EQ(f.engine->findPath("/Canvas/Name/Text")->getComponent<Text>()->text, "Rider")
        << "the input field shows its text in its text component";

    GameObject* play = f.engine->findPath("/Canvas/Play");
    // The centre comes from the laid-out rect, so the test does not depend on where the scene file
    // puts the button.
    ui.click(ui.screenRect(*play)->center());
    frame();
    auto* rec = f.engine->findPath("/Canvas")->getComponent<UiRecorder>();
    // Comparing the whole list also shows that the click called the operation once and nothing
    // else was recorded.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"HitWith(7)"}))
        << "the click reached the binding through the label, with its argument";
}

TEST_F(WidgetsTest, SceneDataWithABadWidgetValueIsRefusedNamingWhere) {
    // A scene apart from the fixture's live one, so the outcome of the refused load can be
    // inspected by itself.
    Scene staging("Bad", -1, f.engine.get());
    SceneLoader loader(*f.engine, f.log);
    EXPECT_FALSE(loader.loadText(
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "T", "components": [{"type": "Text", "alignment": "middle"}]}]}]})",
        "bad.json", staging));
    EXPECT_THAT(loader.error(),
                ::testing::HasSubstr("/objects/0/children/0/components/0/alignment"));
    // The message also names an accepted value, so the writer of the data can see what was
    // expected.
    EXPECT_THAT(loader.error(), ::testing::HasSubstr("topLeft"));
    // Not even the Canvas object, which comes before the bad value in the text, is left behind.
    EXPECT_TRUE(staging.roots().empty());
}

TEST_F(WidgetsTest, ToggleClicksFlipItRaiseItsEventAndShowItsGraphic) {
    GameObject* c = canvas();
    GameObject* box = panel("Box", c, rectAt({0, 0}, {60, 60}));
    GameObject* check = f.make("Check", box);
    auto* toggle = box->addComponent<Toggle>();
    toggle->graphic = refTo(check);
    int changes = 0;
    toggle->onValueChanged.addCallback(*toggle, "count", [&] { ++changes; });
    // Brings the graphic in line with the state without raising the event, so the count below
    // starts from zero.
    toggle->setIsOnWithoutNotify(false);
    EXPECT_FALSE(check->activeSelf());

    // The middle of the screen is the middle of the box, whose image the click lands on.
    ui.click({640, 360});
    frame();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->activeSelf());
    EXPECT_EQ(changes, 1);
    ui.click({640, 360});
    frame();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 2);

    toggle->interactable = false;
    ui.click({640, 360});
    frame();
    EXPECT_FALSE(toggle->isOn()) << "a non-interactable toggle stays as it is";
}

// Only recognised tags are dropped. A lone "<" and the unknown "<x>" are ordinary text and stay
// visible.
TEST_F(WidgetsTest, RichTextMarkupIsHiddenOnlyWhenRichTextIsOn) {
    auto* t = f.make("T")->addComponent<Text>();
    t->text = "<color=#FF0000>Got</color> <b>100</b> <size=30>Coins</size> a<b and <x>";
    EXPECT_EQ(t->visibleText(), "Got 100 Coins a<b and <x>");
    t->richText = false;
    EXPECT_EQ(t->visibleText(), t->text);
}

}  // namespace
}  // namespace zb

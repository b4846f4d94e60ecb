#include "platform/ui/ui_draw.hpp"

#include "platform/ui/input_field.hpp"
#include "platform/ui/input_group.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/shine.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/toggle.hpp"
#include "ui_fixture.hpp"

namespace zb {
namespace {

using test::rectAt;

struct DrawWorld : test::UiWorld {
    // Built after the UiWorld base, whose constructor has by then registered the component types
    // that canvas() needs.
    GameObject* root = canvas();

    // The result points into items, so the caller must keep the vector in a local while using it.
    // Null means the object has no item in the list.
    const UiDrawItem* itemOf(const std::vector<UiDrawItem>& items, const GameObject* obj) {
        for (const UiDrawItem& i : items)
            if (i.object == obj) return &i;
        return nullptr;
    }
    std::vector<UiDrawItem> list() { return uiDrawList(ui, 0); }
};

struct UiDrawTest : ::testing::Test, DrawWorld {};

void expectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

// With a base of (0.5, 0.25, 1), hover moves each channel 22% of the way to white: 0.5 + 0.5 *
// 0.22 = 0.61. A press multiplies the colour by 0.72 and leaves alpha alone: 0.5 * 0.72 = 0.36. A
// button that is not interactable gets 0.7 and alpha 0.55, even with the pointer over it.
TEST_F(UiDrawTest, AButtonImageShowsItsState) {
    constexpr Color kBase{0.5f, 0.25f, 1, 1};
    struct Case {
        const char* name;
        bool hover, press, interactable;
        Color want;
    };
    const Case cases[] = {
        {"at rest", false, false, true, kBase},
        {"hovered: lighter towards white", true, false, true, {0.61f, 0.415f, 1, 1}},
        {"pressed: darker", true, true, true, {0.36f, 0.18f, 0.72f, 1}},
        {"not interactable: darker and faded", true, false, false, {0.35f, 0.175f, 0.7f, 0.55f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawWorld t;  // a fresh interface for each case
        Button* b = t.button("B", t.root, rectAt({0, 0}, {200, 100}));
        b->gameObject().getComponent<Image>()->color = kBase;
        b->interactable = c.interactable;
        t.frame();
        // The centre of the 1280x720 screen is canvas position (0, 0), the middle of the button.
        if (c.hover) t.ui.pointerMove({640, 360});
        // There is no matching release, so the button is still held down when the list is taken.
        if (c.press) t.ui.pointerDown({640, 360});
        t.frame();
        auto items = t.list();
        const UiDrawItem* item = t.itemOf(items, &b->gameObject());
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->image);
        expectColor(item->image->color, c.want);
    }
}

TEST_F(UiDrawTest, StandInsOnlyForWidgetsWithNothingOfTheirOwnToShow) {
    GameObject* bare = element("BareSlider", root, rectAt({0, 200}, {300, 30}));
    auto* slider = bare->addComponent<Slider>();
    slider->setValue(0.25f);
    GameObject* filled = element("FilledSlider", root, rectAt({0, 150}, {300, 30}));
    // The fill is a plain element without an image, so the reference alone is enough to suppress
    // the bar.
    filled->addComponent<Slider>()->fillRect = refTo(element("Fill", filled, rectAt({0, 0}, {10, 10})));
    GameObject* shown = panel("ImageSlider", root, rectAt({0, 100}, {300, 30}));
    shown->addComponent<Slider>();
    GameObject* sw = element("Switch", root, rectAt({0, 0}, {120, 60}));
    auto* toggle = sw->addComponent<Toggle>();
    toggle->setIsOn(true);
    GameObject* drawn = element("DrawnToggle", root, rectAt({0, -100}, {120, 60}));
    drawn->addComponent<Toggle>()->graphic = refTo(element("Check", drawn, rectAt({0, 0}, {10, 10})));
    frame();

    auto items = list();
    const UiDrawItem* b = itemOf(items, bare);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->bar);
    EXPECT_FLOAT_EQ(b->bar->value, 0.25f);
    EXPECT_FALSE(b->image);
    for (const GameObject* o : {filled, drawn}) {
        const UiDrawItem* i = itemOf(items, o);
        ASSERT_NE(i, nullptr) << o->name();
        EXPECT_FALSE(i->bar || i->onOff) << o->name();
    }
    const UiDrawItem* s = itemOf(items, shown);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->image);
    EXPECT_FALSE(s->bar) << "its image shows it";
    const UiDrawItem* w = itemOf(items, sw);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->onOff);
    EXPECT_TRUE(w->onOff->on);
    expectColor(w->onOff->track, {0.30f, 0.78f, 0.35f, 1});
}

// The group's alpha multiplies into everything below it: the image gives 0.8 * 0.5 = 0.4 and the
// shine 0.6 * 0.5 = 0.3. The image's outline takes both factors, 1 * 0.8 * 0.5 = 0.4.
TEST_F(UiDrawTest, GroupAlphaFadesEverythingAndHidesWhatIsInvisible) {
    GameObject* group = element("Group", root, rectAt({0, 0}, {400, 300}));
    auto* g = group->addComponent<InputGroup>();
    g->alpha = 0.5f;
    GameObject* label = panel("Label", group, rectAt({0, 0}, {200, 60}));
    label->getComponent<Image>()->color = {1, 1, 1, 0.8f};
    auto* outline = label->addComponent<Outline>();
    outline->effectColor = {0, 0, 0, 1};
    auto* text = f.make("Caption", label)->addComponent<Text>();
    text->text = "Hi";
    text->gameObject().addComponent<Outline>()->effectColor = {0, 0, 1, 1};
    label->addComponent<Shine>()->color = {1, 1, 1, 0.6f};
    frame();

    auto items = list();
    const UiDrawItem* l = itemOf(items, label);
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->alpha, 0.5f);
    ASSERT_TRUE(l->image && l->image->outline);
    expectColor(l->image->color, {1, 1, 1, 0.4f});
    // The outline under an image fades with the image's own alpha too.
    expectColor(l->image->outline->color, {0, 0, 0, 0.4f});
    ASSERT_TRUE(l->shine);
    expectColor(l->shine->color, {1, 1, 1, 0.3f});
    const UiDrawItem* c = itemOf(items, &text->gameObject());
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->text);
    EXPECT_EQ(c->text->text, "Hi");
    ASSERT_TRUE(c->text->outline) << "a text without an image carries its outline";
    // 1 * 0.5: the caption is a child of the label but takes only the group's alpha. With the
    // label image's 0.8 as well it would be 0.4.
    expectColor(c->text->outline->color, {0, 0, 1, 0.5f});

    // An alpha of zero removes the item from the list altogether, rather than leaving one with a
    // transparent colour.
    g->alpha = 0;
    frame();
    auto faded = list();
    EXPECT_EQ(itemOf(faded, label), nullptr) << "nothing to draw";
}

TEST_F(UiDrawTest, TheCaretIsOnTheFocusedFieldsTextOnly) {
    GameObject* box = panel("Name", root, rectAt({0, 0}, {400, 60}));
    auto* field = box->addComponent<InputField>();
    auto* shown = f.make("Text", box)->addComponent<Text>();
    // This reference is what ties the caret to a text; the text called Other has no field and must
    // stay without one.
    field->textComponent = refTo(shown);
    auto* other = f.make("Other", root)->addComponent<Text>();
    frame();
    auto before = list();
    ASSERT_TRUE(itemOf(before, &shown->gameObject()));
    EXPECT_FALSE(itemOf(before, &shown->gameObject())->text->caret);
    // The click lands in the middle of the box and runs a frame, so the next list already reflects
    // the focus.
    clickAt({640, 360});
    ASSERT_EQ(ui.focusedField(), field);
    auto items = list();
    EXPECT_TRUE(itemOf(items, &shown->gameObject())->text->caret);
    EXPECT_FALSE(itemOf(items, &other->gameObject())->text->caret);
}

// The answer depends on the components an object has and whether they are enabled. No frame or
// draw list is needed.
TEST_F(UiDrawTest, OnlyObjectsWithNothingOfTheirOwnHoldModels) {
    GameObject* plain = element("Plain", root, rectAt({0, 0}, {10, 10}));
    GameObject* withImage = panel("Panel", root, rectAt({0, 0}, {10, 10}));
    GameObject* hidden = panel("HiddenImage", root, rectAt({0, 0}, {10, 10}));
    hidden->getComponent<Image>()->setEnabled(false);
    GameObject* label = element("Label", root, rectAt({0, 0}, {10, 10}));
    // The test gives this Text no string, yet having the component already counts as something to
    // draw.
    label->addComponent<Text>();
    EXPECT_TRUE(drawsNothingOfItsOwn(*plain));
    EXPECT_TRUE(drawsNothingOfItsOwn(*hidden)) << "a disabled image shows nothing";
    EXPECT_FALSE(drawsNothingOfItsOwn(*withImage));
    EXPECT_FALSE(drawsNothingOfItsOwn(*label));
    // The canvas object has neither an image nor a text here, but it does not qualify either.
    EXPECT_FALSE(drawsNothingOfItsOwn(*root));
}

}  // namespace
}  // namespace zb

/*
 * Flattens the interface into a list of draw items, so that a renderer needs no knowledge of
 * components. The list follows the order of the UiSystem's elements and leaves out those faded to
 * almost nothing. Each item takes its rectangle, clip and alpha from the element, and its content
 * from the enabled components on the element's object, with widget states already turned into
 * colours.
 */
#include "platform/ui/ui_draw.hpp"

#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/shine.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

namespace {

// Returns the first enabled match in component order. The dynamic_cast also accepts derived types,
// so asking for Selectable finds a Toggle.
template <class T>
T* enabledComponent(const GameObject& obj) {
    for (auto& c : obj.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) return t;
    return nullptr;
}

Color withAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The colour a widget's image shows in each state.
Color stateTint(Color c, Selectable::State state) {
    switch (state) {
        case Selectable::State::Normal:
            return c;
        // A channel at 0.5 becomes 0.5 + 0.5 * 0.22 = 0.61, while one at 1 stays at 1.
        case Selectable::State::Hovered:
            // Lighter towards white, so dark and bright buttons both visibly light up.
            return {c.r + (1 - c.r) * 0.22f, c.g + (1 - c.g) * 0.22f, c.b + (1 - c.b) * 0.22f, c.a};
        case Selectable::State::Pressed:
            return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
        // Darkens and also fades: an opaque colour ends up with alpha 0.55.
        case Selectable::State::Disabled:
            return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a * 0.55f};
    }
    // Reached only by a value outside the enum, which leaves the colour untinted.
    return c;
}

UiDrawItem itemFor(const UiElement& e, const InputField* focused, double now) {
    const GameObject& obj = *e.object;
    UiDrawItem item;
    item.object = &obj;
    item.rect = e.rect;
    item.clip = e.clip;
    item.alpha = e.alpha;
    Image* image = enabledComponent<Image>(obj);
    Text* text = enabledComponent<Text>(obj);
    Outline* outline = enabledComponent<Outline>(obj);
    Shine* shine = enabledComponent<Shine>(obj);
    Selectable* widget = enabledComponent<Selectable>(obj);
    // An object without a widget of its own is drawn as Normal; a widget on a parent does not tint
    // it.
    auto state = widget ? widget->state() : Selectable::State::Normal;

    // At most one of image, bar and switch is filled in, in that order. The bar and the switch are
    // built-in looks for a Slider without a fillRect and a Toggle without a graphic; with those
    // set, other objects show the value.
    if (image) {
        item.image = UiDrawImage{image->sprite, image->fill(), withAlpha(stateTint(image->color, state), e.alpha), {}};
        // The outline fades with the image's own alpha too, so a half-transparent image at element
        // alpha 0.5 gets a quarter of the effect colour's alpha.
        if (outline)
            item.image->outline = UiDrawOutline{withAlpha(outline->effectColor, e.alpha * image->color.a),
                                                outline->effectDistance};
    } else if (auto* slider = enabledComponent<Slider>(obj); slider && !slider->fillRect) {
        item.bar = UiDrawBar{slider->normalizedValue(), withAlpha({0.2f, 0.22f, 0.28f, 0.55f}, e.alpha),
                             withAlpha({1.0f, 0.69f, 0.13f, 1}, e.alpha)};
    } else if (auto* toggle = enabledComponent<Toggle>(obj); toggle && !toggle->graphic) {
        Color on{0.30f, 0.78f, 0.35f, 1}, off{0.62f, 0.64f, 0.68f, 1};
        item.onOff = UiDrawSwitch{toggle->isOn(), withAlpha(stateTint(toggle->isOn() ? on : off, state), e.alpha),
                                 withAlpha({1, 1, 1, 1}, e.alpha)};
    }
    if (text) {
        // The text colour goes in without the element's alpha, which the item carries in its own
        // alpha field. The flag after the alignment is true only for the label that the focused
        // input field uses as its textComponent.
        item.text = UiDrawText{text->text, text->richText, text->color, float(text->fontSize), text->alignment,
                               focused && focused->textComponent.get() == text, {}};
        // An image takes the outline when both are present, so it is not applied twice.
        if (outline && !image)
            item.text->outline = UiDrawOutline{withAlpha(outline->effectColor, e.alpha), outline->effectDistance};
    }
    if (shine) item.shine = UiDrawShine{withAlpha(shine->color, e.alpha), shine->phase(now), shine->width};
    return item;
}

}  // namespace

std::vector<UiDrawItem> uiDrawList(const UiSystem& ui, double unscaledTime) {
    std::vector<UiDrawItem> items;
    InputField* focused = ui.focusedField();
    for (const UiElement& e : ui.elements())
        if (e.alpha > 0.001f) items.push_back(itemFor(e, focused, unscaledTime));
    return items;
}

bool drawsNothingOfItsOwn(const GameObject& obj) {
    // Looks only at Canvas, Image and Text; a disabled Image or Text counts as absent.
    return !obj.getComponent<Canvas>() && !enabledComponent<Image>(obj) && !enabledComponent<Text>(obj);
}

}  // namespace zb

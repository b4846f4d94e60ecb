#pragma once
// The interface as a drawing backend is handed it: one plain record per visible element the
// UiSystem lists, in draw order, saying what to draw rather than which widget asked for it.
// Colours come with the widget state applied (a button's image lighter when hovered, darker
// when pressed, faded when disabled) and the input groups' alpha; a Slider without a fill image
// and a Toggle without a graphic of its own come as stand-ins (a bar, a switch).

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/text.hpp"

namespace zb {

class GameObject;
class UiSystem;

struct UiDrawOutline {
    Color color;
    Vec2 distance;  // reference pixels, +y up; drawn at the four diagonal offsets
};

struct UiDrawImage {
    std::string sprite;  // a sprite name; empty is a plain rectangle
    float fill = 1;      // share drawn, left to right
    Color color;
    std::optional<UiDrawOutline> outline;  // a silhouette under the image
};

// A bare slider: a track and a fill up to its value.
struct UiDrawBar {
    float value = 0;  // 0..1
    Color track, fill;
};

// A toggle with no graphic of its own: a track and a knob at the end its state says.
struct UiDrawSwitch {
    bool on = false;
    Color track, knob;
};

struct UiDrawText {
    std::string text;  // with its markup when rich
    bool rich = true;
    Color color;  // before the element's alpha, which tints the glyphs
    float fontSize = 24;
    TextAlignment alignment = TextAlignment::Center;
    bool caret = false;                    // the text of the focused input field
    std::optional<UiDrawOutline> outline;  // only on a text without an image
};

// A band of light sweeping over the element.
struct UiDrawShine {
    Color color;
    float phase = 0;  // where the band is now
    float width = 0;  // share of the element it covers
};

struct UiDrawItem {
    const GameObject* object = nullptr;
    Rect rect;                 // screen pixels
    std::optional<Rect> clip;  // drawn only inside this
    // The input groups' alpha: already in every colour here but the text's, whose glyphs take
    // their colours from its markup.
    float alpha = 1;
    std::optional<UiDrawImage> image;
    std::optional<UiDrawBar> bar;      // only without an image
    std::optional<UiDrawSwitch> onOff;  // only without an image or a bar
    std::optional<UiDrawText> text;
    std::optional<UiDrawShine> shine;
};

// Every element worth drawing, in draw order; shines move with unscaled time.
std::vector<UiDrawItem> uiDrawList(const UiSystem& ui, double unscaledTime);

// True for an object that shows nothing of its own (no Canvas, enabled Image or Text): the
// plain objects that hold a model shown on a canvas.
bool drawsNothingOfItsOwn(const GameObject& obj);

}  // namespace zb

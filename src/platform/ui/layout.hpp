#pragma once
// Interface layout from a 1280x720 reference.
//
// Coordinates:
//   RectSpec (scene data): reference pixels, +y up; anchors and pivot are fractions of the
//   parent's rectangle measured from its bottom-left corner.
//   Canvas space: the same units and axes, origin at the canvas's bottom-left corner.
//   Screen: pixels, origin at the top-left corner, +y down, as the window reports the pointer.
//
// Scaling: the reference is scaled uniformly by min(width / 1280, height / 720), so the whole
// 1280x720 reference always fits and nothing is stretched. A canvas root spans the whole screen,
// so the axis with room to spare gets more reference pixels: 1920x1080 is scale 1.5 over a
// 1280x720 canvas, 1024x768 is 0.8 over 1280x960, 2400x1080 is 1.5 over 1600x720. Text sizes
// scale by the same factor.
//
// An element's rectangle: its anchor points lie at anchorMin and anchorMax of the parent's
// rectangle; its size is (anchorMax - anchorMin) * parent size + size; its pivot sits `pos` away
// from the point between the anchor points that the pivot selects. The transform's local scale
// scales an element with its children about its pivot; the transform's position and rotation
// play no part in layout. An object without a RectSpec fills its parent. Sizes below zero count
// as zero.

#include <optional>

#include "platform/engine/math.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Canvas;

// A rectangle in screen pixels: top-left corner, width and height.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool empty() const { return !(w > 0 && h > 0); }
    // Half-open, so two rectangles that share an edge never both contain a point on it.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Rect intersect(const Rect& o) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where an element lies: its local space has the origin at the element's bottom-left corner and
// maps to canvas space by origin + local * scale.
struct Frame {
    Vec2 origin;
    Vec2 scale{1, 1};
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};

    Vec2 toCanvas(Vec2 local) const {
        return {origin.x + local.x * scale.x, origin.y + local.y * scale.y};
    }
    Vec2 pivotPoint() const { return toCanvas({size.x * pivot.x, size.y * pivot.y}); }
    // Canvas-space corners, min below and left of max even under a mirroring scale.
    Vec2 canvasMin() const;
    Vec2 canvasMax() const;
};

class Layout {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    Layout() : Layout(1280, 720) {}
    Layout(int screenWidth, int screenHeight);  // sizes below 1 count as 1 (a minimised window)

    float scale() const { return scale_; }
    Vec2 screenSize() const { return screen_; }
    Vec2 canvasSize() const { return {screen_.x / scale_, screen_.y / scale_}; }

    Frame rootFrame() const;
    Frame childFrame(const Frame& parent, const GameObject& child) const;
    // The frame of any object on a canvas; nullopt for objects on no canvas.
    std::optional<Frame> frameOf(const GameObject& obj) const;

    Rect toScreen(const Frame& f) const;
    Vec2 toScreen(Vec2 canvasPoint) const;
    Vec2 toCanvas(Vec2 screenPoint) const;

private:
    Vec2 screen_;
    float scale_ = 1;
};

// The RectSpec an object is laid out by: its own, or one that fills the parent.
RectSpec effectiveRect(const GameObject& obj);
// The object's RectSpec, made (filling the parent) if it had none, for code that moves it.
RectSpec& ensureRect(GameObject& obj);

// The element's pivot relative to its parent's pivot, in the parent's local units; zero for
// objects on no canvas.
Vec2 localPosition(const Layout& layout, const GameObject& obj);

// The topmost Canvas at or above the object: the root of its interface. Null when none.
Canvas* rootCanvasOf(const GameObject& obj);

}  // namespace zb

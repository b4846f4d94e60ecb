#pragma once
// A scrolling window onto a larger content object. The content moves inside the viewport
// (default: the scroll view's own object), whose descendants are clipped to the viewport's
// rectangle when drawn and hit-tested.
//
// normalizedPosition: x is 0 with the content's left edge at the viewport's left edge and 1
// with the right edges aligned; y is 0 with the bottom edges aligned and 1 with the top edges
// aligned. On an axis where the content is no larger than the viewport it rests where its pivot
// says (pivot 0: lower edges meet, 0.5: centred, 1: upper edges meet) and reads as its pivot; the
// usual top-left pivot rests it at the left (x reads 0) and the top (y reads 1).
//
// The content position is the content's RectSpec pos. Movement is clamped: on each scrollable
// axis (horizontal, vertical) the UiSystem keeps the content within its range every frame, so a
// position written straight into the content's rect is clamped too; drags and focus scrolling
// only move scrollable axes. Setting normalizedPosition moves either axis. Written as data while
// the view is not active (scene data, a copy), it is applied when the view is enabled, once its
// content and viewport are known.

#include <optional>

#include "platform/engine/object.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/property.hpp"

namespace zb {

class ScrollView : public Component {
    ZB_COMPONENT(ScrollView)
public:
    Ref<GameObject> content;
    Ref<GameObject> viewport;
    bool horizontal = true;
    bool vertical = true;

    GameObject* viewportObject() const;  // the viewport, or this object

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 n);
    Vec2 contentPosition() const;
    void setContentPosition(Vec2 pos);  // then clamped on the scrollable axes

    // Moves the content by a distance in canvas units on the scrollable axes, then clamps.
    void scrollBy(Vec2 canvasDelta);
    // Keeps the content within its range on the scrollable axes.
    void clampPosition();
    // The content position that shows the object's rectangle whole in the viewport, moving as
    // little as needed on the scrollable axes (its centre when it is larger than the viewport).
    Vec2 positionShowing(const GameObject& obj) const;
    // The content position that centres the object in the viewport, clamped to the range, on the
    // scrollable axes.
    Vec2 positionCentring(const GameObject& obj) const;

    // The layout of the engine's UiSystem, or the reference screen without one.
    Layout layout() const;

    void onEnable() override;

    static void reflect(TypeBuilder<ScrollView>& t);

private:
    struct Axes {
        Vec2 viewMin, viewMax, contentMin, contentMax;
        Vec2 parentScale{1, 1};  // canvas units per unit of the content's pos
        Vec2 contentPivot;
    };
    bool measure(Axes& out) const;
    // The content position after moving the content's canvas rectangle by delta.
    Vec2 shifted(const Axes& a, Vec2 canvasDelta) const;
    Vec2 clampedDelta(const Axes& a, Vec2 canvasDelta, bool onlyScrollable) const;
    Vec2 readNormalized() const { return pending_ ? *pending_ : normalizedPosition(); }
    void writeNormalized(Vec2 n);

    std::optional<Vec2> pending_;

    Property<Vec2> normalizedField{this, &ScrollView::readNormalized, &ScrollView::writeNormalized};
};

}  // namespace zb

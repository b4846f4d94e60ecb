/*
 * Works out where interface elements lie, from RectSpecs to screen pixels. Frames are built top
 * down: rootFrame covers the canvas, childFrame places one object in its parent's frame, and
 * frameOf repeats that along the ancestors. Frames are computed on each call and not stored, so
 * they follow the current rects and scales.
 */
#include "platform/ui/layout.hpp"

#include <algorithm>
#include <vector>

#include "platform/ui/canvas.hpp"

namespace zb {

Rect Rect::intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rectangles that don't meet give zero size, not a negative one: spans 0 to 10 and 20 to 30
    // yield width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vec2 Frame::canvasMin() const {
    Vec2 a = origin, b = toCanvas(size);
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

Vec2 Frame::canvasMax() const {
    Vec2 a = origin, b = toCanvas(size);
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

Layout::Layout(int screenWidth, int screenHeight)
    : screen_{float(std::max(1, screenWidth)), float(std::max(1, screenHeight))} {
    // The minimum size of 1 keeps the scale above zero, and canvasSize and toCanvas divide by it.
    scale_ = std::min(screen_.x / kReferenceWidth, screen_.y / kReferenceHeight);
}

Frame Layout::rootFrame() const {
    Frame f;
    f.size = canvasSize();
    return f;
}

RectSpec effectiveRect(const GameObject& obj) {
    if (obj.rect()) return *obj.rect();
    RectSpec fill;
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    return fill;
}

RectSpec& ensureRect(GameObject& obj) {
    // The new rect equals the one already used for layout, so creating it doesn't move the
    // element.
    if (!obj.rect()) obj.rect() = effectiveRect(obj);
    return *obj.rect();
}

Frame Layout::childFrame(const Frame& parent, const GameObject& child) const {
    RectSpec r = effectiveRect(child);
    Vec2 ps = parent.size;
    Vec2 aMin{r.anchorMin.x * ps.x, r.anchorMin.y * ps.y};
    Vec2 aMax{r.anchorMax.x * ps.x, r.anchorMax.y * ps.y};
    // Parent width 1000, anchors 0.25 and 0.75 and size -100 give 500 - 100 = 400.
    Vec2 size{std::max(0.0f, aMax.x - aMin.x + r.size.x),
              std::max(0.0f, aMax.y - aMin.y + r.size.y)};
    // With those anchors, pivot 0.5 and pos 20, the pivot lies at 250 + 250 + 20 = 520. At scale 2
    // the corner is then 520 - 400 = 120.
    Vec2 pivotAt{aMin.x + (aMax.x - aMin.x) * r.pivot.x + r.pos.x,
                 aMin.y + (aMax.y - aMin.y) * r.pivot.y + r.pos.y};
    Vec3 s3 = child.transform().localScale();
    Vec2 k{s3.x, s3.y};
    // Local scale acts about the pivot: the scaled rectangle's corner, in the parent's space.
    Vec2 corner{pivotAt.x - size.x * r.pivot.x * k.x, pivotAt.y - size.y * r.pivot.y * k.y};
    Frame f;
    f.origin = parent.toCanvas(corner);
    f.scale = {parent.scale.x * k.x, parent.scale.y * k.y};
    // The size stays unscaled, because children measure their anchors in local units and inherit
    // the scale through f.scale.
    f.size = size;
    f.pivot = r.pivot;
    return f;
}

std::optional<Frame> Layout::frameOf(const GameObject& obj) const {
    std::vector<const GameObject*> chain;
    const GameObject* root = nullptr;
    for (const GameObject* o = &obj; o; o = o->parent()) {
        chain.push_back(o);
        // Overwritten on the way up, so the topmost Canvas wins.
        if (o->getComponent<Canvas>()) root = o;
    }
    if (!root) return std::nullopt;
    while (chain.back() != root) chain.pop_back();
    Frame f = rootFrame();
    // Starts below the root, whose own RectSpec and local scale are ignored.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) f = childFrame(f, **it);
    return f;
}

Vec2 Layout::toScreen(Vec2 p) const {
    // At 1920x1080, scale 1.5, canvas point (100, 700) becomes (150, 30).
    return {p.x * scale_, (canvasSize().y - p.y) * scale_};
}

Vec2 Layout::toCanvas(Vec2 p) const {
    return {p.x / scale_, canvasSize().y - p.y / scale_};
}

Rect Layout::toScreen(const Frame& f) const {
    Vec2 lo = f.canvasMin(), hi = f.canvasMax();
    Vec2 topLeft = toScreen(Vec2{lo.x, hi.y});
    return {topLeft.x, topLeft.y, (hi.x - lo.x) * scale_, (hi.y - lo.y) * scale_};
}

Vec2 localPosition(const Layout& layout, const GameObject& obj) {
    const GameObject* parent = obj.parent();
    if (!parent) return {};
    auto pf = layout.frameOf(*parent);
    if (!pf) return {};
    Frame cf = layout.childFrame(*pf, obj);
    Vec2 at = cf.pivotPoint();
    auto local = [](float canvas, float origin, float scale) {
        // An axis the parent scales to zero can't be inverted, so it reports 0.
        return scale != 0 ? (canvas - origin) / scale : 0.0f;
    };
    Vec2 inParent{local(at.x, pf->origin.x, pf->scale.x), local(at.y, pf->origin.y, pf->scale.y)};
    // Moves the origin from the parent's bottom-left corner to its pivot.
    return {inParent.x - pf->size.x * pf->pivot.x, inParent.y - pf->size.y * pf->pivot.y};
}

Canvas* rootCanvasOf(const GameObject& obj) {
    Canvas* root = nullptr;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) root = c;
    return root;
}

}  // namespace zb

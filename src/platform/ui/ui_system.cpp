/*
 * Flattens the enabled root canvases into one back-to-front list of elements and uses it to find
 * what a pointer touches. The list is not kept: hitTest builds it afresh, so a hit reflects the
 * layout at that moment. Pointer calls only queue events; input() hands them to handle(), where
 * Down records the press and the scroll view, and Move and Up decide between drag and click.
 * animate() advances the running focuses and then clamps the scroll views. Widgets are held
 * through Ref and tested for null when fetched, as they may go away between events.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/input_group.hpp"
#include "platform/ui/scroll_focus.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/object_walk.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

namespace {

// How far a pressed pointer moves, in reference pixels, before it drags instead of clicking.
constexpr float kDragThreshold = 10;

bool isRaycastTarget(const GameObject& obj) {
    for (auto& c : obj.components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->raycastTarget) return true;
        if (auto* txt = dynamic_cast<const Text*>(c.get()); txt && txt->raycastTarget) return true;
        // Interactability is not asked here, so a greyed-out button still stops touches from
        // reaching what lies behind it.
        if (dynamic_cast<const Selectable*>(c.get())) return true;
    }
    return false;
}

// Counts a disabled Canvas too: a canvas nested under a disabled one is no root of its own and
// stays hidden with it.
bool hasCanvasAbove(const GameObject& obj) {
    for (const GameObject* o = obj.parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return true;
    return false;
}

// Starts at the object itself and passes over disabled views, so an enabled outer view can still
// take the drag.
ScrollView* scrollViewAt(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent())
        if (auto* s = o->getComponent<ScrollView>(); s && s->enabled()) return s;
    return nullptr;
}

struct Walker {
    const Layout& layout;
    const Canvas* canvas;
    std::vector<UiElement>& out;
    std::vector<const GameObject*> clippers;  // viewports of the scroll views met so far

    // Adds an object before its children, which puts children on top. The clip is passed by value,
    // so narrowing it affects this subtree and not the siblings.
    void walk(GameObject& obj, const Frame& frame, const GroupState& parentGroups,
              std::optional<Rect> clip) {
        if (!obj.activeInHierarchy() || obj.destroyPending()) return;
        GroupState groups = applyGroups(parentGroups, obj);
        Rect r = layout.toScreen(frame);
        out.push_back({&obj, canvas, r, clip, groups.alpha, groups.blocksRaycasts});
        // Must come before the search below, so that a view serving as its own viewport clips its
        // children too.
        if (auto* sv = obj.getComponent<ScrollView>(); sv && sv->enabled())
            clippers.push_back(sv->viewportObject());
        // The viewport's own element was added with the outer clip; only its descendants get the
        // narrower one. Nested viewports spanning 0..100 and 50..150 leave 50..100.
        if (std::find(clippers.begin(), clippers.end(), &obj) != clippers.end())
            clip = clip ? clip->intersect(r) : r;
        for (size_t i = 0; i < obj.childCount(); ++i) {
            GameObject& ch = *obj.child(i);
            walk(ch, layout.childFrame(frame, ch), groups, clip);
        }
    }
};

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    engine_.addSystem(*this);
}

UiSystem::~UiSystem() {
    engine_.removeSystem(*this);
}

void UiSystem::setScreenSize(int width, int height) {
    layout_ = Layout(width, height);
}

std::optional<Rect> UiSystem::screenRect(const GameObject& obj) const {
    auto f = layout_.frameOf(obj);
    if (!f) return std::nullopt;
    return layout_.toScreen(*f);
}

std::vector<UiElement> UiSystem::elements() const {
    std::vector<Canvas*> roots;
    engine_.forEachObject(
        [&](GameObject& o) {
            auto* c = o.getComponent<Canvas>();
            if (c && c->enabled() && !o.destroyPending() && !hasCanvasAbove(o)) roots.push_back(c);
        },
        false);
    // Stable, because canvases with equal sortOrder must keep the order in which they were met.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<UiElement> out;
    for (Canvas* c : roots) {
        GameObject& root = c->gameObject();
        // A root canvas may hang under plain objects, whose input groups still apply to it.
        GroupState above = root.parent() ? groupStateOf(*root.parent()) : GroupState{};
        Walker w{layout_, c, out, {}};
        w.walk(root, layout_.rootFrame(), above, std::nullopt);
    }
    return out;
}

GameObject* UiSystem::hitTest(Vec2 p) const {
    auto els = elements();
    // Backwards, since the last element is drawn on top. Elements that are no raycast target let
    // the search go on to those beneath.
    for (auto it = els.rbegin(); it != els.rend(); ++it) {
        if (!it->takesTouches || !it->rect.contains(p)) continue;
        if (it->clip && !it->clip->contains(p)) continue;
        if (isRaycastTarget(*it->object)) return it->object;
    }
    return nullptr;
}

// ---- pointer ------------------------------------------------------------------------------

void UiSystem::pointerDown(Vec2 at) {
    queued_.push_back({PointerEvent::Kind::Down, at});
}
void UiSystem::pointerMove(Vec2 at) {
    queued_.push_back({PointerEvent::Kind::Move, at});
}
void UiSystem::pointerUp(Vec2 at) {
    queued_.push_back({PointerEvent::Kind::Up, at});
}

void UiSystem::input(Engine&) {
    // Handlers may queue more events (or tap again); those wait for the next frame.
    auto events = std::move(queued_);
    // A moved-from vector is only guaranteed to be valid, not empty, so it is cleared before
    // handlers can add to it.
    queued_.clear();
    for (auto& e : events) handle(e);
}

void UiSystem::setHovered(Selectable* s) {
    if (hovered_.get() == s) return;
    if (Selectable* old = hovered_.get()) old->hovered_ = false;
    hovered_ = refTo(s);
    if (s) s->hovered_ = true;
}

void UiSystem::handle(const PointerEvent& e) {
    GameObject* hit = hitTest(e.at);
    Selectable* widget = hit ? selectableAt(*hit) : nullptr;
    switch (e.kind) {
        case PointerEvent::Kind::Down: {
            // Touching anything but the field being edited ends its edit.
            if (InputField* f = focused_.get(); f && widget != f) f->endEdit();
            down_ = true;
            dragging_ = false;
            downAt_ = lastAt_ = e.at;
            // Recorded even when a widget is pressed too: whether this becomes a click or a drag
            // is settled by later moves.
            dragView_ = refTo(hit ? scrollViewAt(*hit) : nullptr);
            // A second Down without an Up between them would otherwise leave the former widget
            // looking pressed.
            if (Selectable* old = pressed_.get()) old->pressed_ = false;
            pressed_ = refTo(widget && widget->isInteractable() ? widget : nullptr);
            if (Selectable* p = pressed_.get()) p->pressed_ = true;
            break;
        }
        case PointerEvent::Kind::Move: {
            setHovered(widget);
            if (!down_) break;
            ScrollView* view = dragView_.get();
            float moved = std::hypot(e.at.x - downAt_.x, e.at.y - downAt_.y);
            // The threshold is scaled to screen pixels: at scale 2 the pointer must move more than
            // 20. Starting a drag drops the press, so the release no longer clicks.
            if (view && !dragging_ && moved > kDragThreshold * layout_.scale()) {
                dragging_ = true;
                if (Selectable* p = pressed_.get()) p->pressed_ = false;
                pressed_ = {};
            }
            // Scrolls by the step since the last event, not since the press. At scale 1, two moves
            // of 6 pixels in one direction start the drag at 12 and scroll by 6.
            if (view && dragging_) drag(*view, e.at - lastAt_);
            lastAt_ = e.at;
            break;
        }
        case PointerEvent::Kind::Up: {
            Selectable* p = pressed_.get();
            if (p) p->pressed_ = false;
            // The press is cleared before activate() runs, so a handler finds no press in
            // progress.
            pressed_ = {};
            dragView_ = {};
            bool wasDragging = dragging_;
            down_ = dragging_ = false;
            // The widget may have been disabled while held, so its state is asked again at
            // release.
            if (!wasDragging && p && p == widget && p->isActiveAndEnabled() && p->isInteractable())
                p->activate(*this);
            break;
        }
    }
}

void UiSystem::drag(ScrollView& view, Vec2 screenDelta) {
    cancelFocus(view);  // the finger wins over a running focus
    float s = layout_.scale();
    // Screen y runs down and reference y up, hence the sign: at scale 2 a delta of (10, 20)
    // scrolls by (5, -10).
    view.scrollBy({screenDelta.x / s, -screenDelta.y / s});
}

InputField* UiSystem::focusedField() const {
    return focused_.get();
}

void UiSystem::focusChanging(InputField* gaining, InputField* losing) {
    if (gaining) {
        InputField* old = focused_.get();
        // Set before the old field ends its edit: should that report the loss back here, focused_
        // no longer matches and the new focus stays.
        focused_ = refTo(gaining);
        if (old && old != gaining) old->endEdit();
    } else if (focused_.get() == losing) {
        focused_ = {};
    }
}

// ---- focus scrolling ----------------------------------------------------------------------

void UiSystem::cancelFocus(const ScrollView& view) {
    std::erase_if(focuses_, [&](const Focus& f) { return !f.view || f.view.get() == &view; });
}

void UiSystem::startFocus(ScrollView& view, Vec2 target, float seconds) {
    cancelFocus(view);
    // Written as a negation so that NaN is caught too. Zero would divide by zero in animate(), and
    // an infinite time would never finish.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        view.setContentPosition(target);
        return;
    }
    focuses_.push_back(
        {refTo(&view), view.contentPosition(), target, engine_.time().unscaledTime, seconds});
}

bool UiSystem::focusRunning(const ScrollView& view) const {
    return std::any_of(focuses_.begin(), focuses_.end(),
                       [&](const Focus& f) { return f.view.get() == &view; });
}

void UiSystem::animate(Engine& engine) {
    double now = engine.time().unscaledTime;
    for (auto& f : focuses_) {
        ScrollView* view = f.view.get();
        if (!view) continue;
        float t = float((now - f.start) / f.seconds);
        // Ends on the exact target rather than an eased value. Clearing the view marks the entry
        // for removal after the loop, since erasing inside it would upset the iteration.
        if (t >= 1) {
            view->setContentPosition(f.to);
            f.view = {};
            continue;
        }
        float eased = ScrollFocus::ease(t);
        // Worked out from the starting position, not the current one, so errors do not add up over
        // frames. A 0.5 s focus started at 10 has t = 0.5 at 10.25.
        view->setContentPosition(f.from + (f.to - f.from) * eased);
    }
    std::erase_if(focuses_, [](const Focus& f) { return !f.view; });
    // Content resized or moved by hand this frame goes back inside its range.
    for (Component* c : engine.findAll(typeInfoOf<ScrollView>()))
        if (c->enabled()) static_cast<ScrollView*>(c)->clampPosition();
}

}  // namespace zb

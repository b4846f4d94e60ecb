/*
 * Every movement starts from the content's and viewport's rectangles in canvas units, is clamped
 * on the lower edge of the content, and is then converted into the units of the content's pos. The
 * positionShowing and positionCentring queries return such a pos without writing it, for a caller
 * to apply. Writes end in scrollBy, which measures again, so the clamp sees the pos just written.
 * A normalized position written as data waits in pending_ until the view is enabled.
 */
#include "platform/ui/scroll_view.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/engine.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

namespace {

// Below this a content is as large as its viewport: float noise is not something to scroll.
constexpr float kNoScroll = 1e-3f;

Vec2 centre(Vec2 lo, Vec2 hi) {
    return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
}

// Where the content's lower edge may go on one axis: anywhere that keeps the viewport covered, or,
// for content no larger than the viewport, the one place its pivot picks (0: the lower edges
// meet, 1: the upper edges meet).
std::pair<float, float> range(float vMin, float vMax, float cMin, float cMax, float pivot) {
    // How much of the content doesn't fit; negative when it is smaller. A viewport of 0..100 with
    // a content 300 long hides 200, so the lower edge may go from -200 to 0. A content 60 long
    // gives -40, and pivot 1 rests it at 40, with both upper edges at 100.
    float hidden = (cMax - cMin) - (vMax - vMin);
    if (hidden > kNoScroll) return {vMin - hidden, vMin};
    float rest = vMin - hidden * pivot;
    return {rest, rest};
}

}  // namespace

GameObject* ScrollView::viewportObject() const {
    GameObject* v = viewport.get();
    return v ? v : &gameObject();
}

Layout ScrollView::layout() const {
    if (auto* ui = engine().system<UiSystem>()) return ui->layout();
    return Layout{};
}

// Fails when there is no content, the content has no parent, or one of the three objects has no
// frame. The output must not be used then; callers keep the current position or do nothing.
bool ScrollView::measure(Axes& a) const {
    GameObject* c = content.get();
    if (!c || !c->parent()) return false;
    Layout l = layout();
    auto vf = l.frameOf(*viewportObject());
    auto cf = l.frameOf(*c);
    auto pf = l.frameOf(*c->parent());
    if (!vf || !cf || !pf) return false;
    a.viewMin = vf->canvasMin();
    a.viewMax = vf->canvasMax();
    a.contentMin = cf->canvasMin();
    a.contentMax = cf->canvasMax();
    // The content's pos is counted in its parent's units, so shifted needs this scale to convert a
    // canvas distance.
    a.parentScale = pf->scale;
    a.contentPivot = effectiveRect(*c).pivot;
    return true;
}

Vec2 ScrollView::contentPosition() const {
    GameObject* c = content.get();
    return c ? effectiveRect(*c).pos : Vec2{};
}

void ScrollView::setContentPosition(Vec2 pos) {
    GameObject* c = content.get();
    // A NaN stored in pos would spread through every later measurement and never clamp back.
    if (!c || std::isnan(pos.x) || std::isnan(pos.y)) return;
    ensureRect(*c).pos = pos;
    clampPosition();
}

// An axis the parent scales to zero keeps its pos, as no pos could move it and the division would
// fail.
Vec2 ScrollView::shifted(const Axes& a, Vec2 d) const {
    Vec2 p = contentPosition();
    if (a.parentScale.x != 0) p.x += d.x / a.parentScale.x;
    if (a.parentScale.y != 0) p.y += d.y / a.parentScale.y;
    return p;
}

Vec2 ScrollView::clampedDelta(const Axes& a, Vec2 d, bool onlyScrollable) const {
    auto axis = [](float delta, float vMin, float vMax, float cMin, float cMax, float pivot) {
        auto [lo, hi] = range(vMin, vMax, cMin, cMax, pivot);
        // The result is a correction as well as a limit: a content lying at 20..320 over a
        // viewport of 0..100 may have its lower edge at most at 0, so even a delta of 0 gives -20.
        // clampPosition relies on this.
        return std::clamp(cMin + delta, lo, hi) - cMin;
    };
    Vec2 out;
    if (horizontal || !onlyScrollable)
        out.x =
            axis(d.x, a.viewMin.x, a.viewMax.x, a.contentMin.x, a.contentMax.x, a.contentPivot.x);
    if (vertical || !onlyScrollable)
        out.y =
            axis(d.y, a.viewMin.y, a.viewMax.y, a.contentMin.y, a.contentMax.y, a.contentPivot.y);
    return out;
}

Vec2 ScrollView::normalizedPosition() const {
    Axes a;
    if (!measure(a)) return {};
    auto axis = [](float vMin, float vMax, float cMin, float cMax, float pivot) {
        float hidden = (cMax - cMin) - (vMax - vMin);
        // With 200 hidden and the content's lower edge 50 below the viewport's, this reads 0.25.
        // It is not clamped, so a content outside its range reads below 0 or above 1.
        return hidden > kNoScroll ? (vMin - cMin) / hidden : pivot;
    };
    return {axis(a.viewMin.x, a.viewMax.x, a.contentMin.x, a.contentMax.x, a.contentPivot.x),
            axis(a.viewMin.y, a.viewMax.y, a.contentMin.y, a.contentMax.y, a.contentPivot.y)};
}

void ScrollView::setNormalizedPosition(Vec2 n) {
    Axes a;
    if (!measure(a) || std::isnan(n.x) || std::isnan(n.y)) return;
    n = {std::clamp(n.x, 0.0f, 1.0f), std::clamp(n.y, 0.0f, 1.0f)};
    auto target = [](float t, float vMin, float vMax, float cMin, float cMax, float pivot) {
        auto [lo, hi] = range(vMin, vMax, cMin, cMax, pivot);
        // The inverse of normalizedPosition: 0.25 over a range of -200..0 puts the lower edge at
        // -50. Where the content fits, both ends are equal and t has no effect.
        return hi - t * (hi - lo) - cMin;
    };
    Vec2 d{target(n.x, a.viewMin.x, a.viewMax.x, a.contentMin.x, a.contentMax.x, a.contentPivot.x),
           target(n.y, a.viewMin.y, a.viewMax.y, a.contentMin.y, a.contentMax.y, a.contentPivot.y)};
    setContentPosition(shifted(a, d));
}

void ScrollView::scrollBy(Vec2 canvasDelta) {
    Axes a;
    if (!measure(a)) return;
    Vec2 d = clampedDelta(a, canvasDelta, true);
    // A content already in range is not written at all, which matters because the clamp runs every
    // frame.
    if (d.x != 0 || d.y != 0) ensureRect(*content.get()).pos = shifted(a, d);
}

void ScrollView::clampPosition() {
    scrollBy({0, 0});
}

Vec2 ScrollView::positionShowing(const GameObject& obj) const {
    Axes a;
    auto of = layout().frameOf(obj);
    if (!measure(a) || !of) return contentPosition();
    Vec2 oMin = of->canvasMin(), oMax = of->canvasMax();
    // For a viewport of 0..100, an object at 120..150 moves by -50 until its upper edge touches,
    // one at 30..60 stays, and one longer than 100 is centred.
    auto axis = [](float vMin, float vMax, float oMin, float oMax) {
        if (oMax - oMin > vMax - vMin) return (vMin + vMax) * 0.5f - (oMin + oMax) * 0.5f;
        if (oMin < vMin) return vMin - oMin;
        if (oMax > vMax) return vMax - oMax;
        return 0.0f;
    };
    Vec2 d{axis(a.viewMin.x, a.viewMax.x, oMin.x, oMax.x),
           axis(a.viewMin.y, a.viewMax.y, oMin.y, oMax.y)};
    return shifted(a, clampedDelta(a, d, true));
}

Vec2 ScrollView::positionCentring(const GameObject& obj) const {
    Axes a;
    auto of = layout().frameOf(obj);
    if (!measure(a) || !of) return contentPosition();
    Vec2 want = centre(a.viewMin, a.viewMax) - centre(of->canvasMin(), of->canvasMax());
    // Near the ends the range wins: an object at 0..20 would need +40 to be centred in 0..100, but
    // a content already at its upper limit stays there.
    return shifted(a, clampedDelta(a, want, true));
}

void ScrollView::writeNormalized(Vec2 n) {
    if (gameObject().activeInHierarchy()) {
        setNormalizedPosition(n);
    } else {
        pending_ = n;
    }
}

void ScrollView::onEnable() {
    if (!pending_) return;
    Vec2 n = *pending_;
    // Cleared so that enabling the view again later doesn't throw away the player's scrolling.
    pending_.reset();
    setNormalizedPosition(n);
}

void ScrollView::reflect(TypeBuilder<ScrollView>& t) {
    t.field("content", &ScrollView::content);
    t.field("viewport", &ScrollView::viewport);
    t.field("horizontal", &ScrollView::horizontal);
    t.field("vertical", &ScrollView::vertical);
    t.field("normalizedPosition", &ScrollView::normalizedField);
}

}  // namespace zb

/*
 * Works out where a scroll view's content must sit to show a target, then hands the move to the
 * UiSystem, or makes it at once when there is none.
 */
#include "platform/ui/scroll_focus.hpp"

#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

void ScrollFocus::start(ScrollView& view, const GameObject& target, float speed) {
    GameObject* content = view.content.get();
    if (!content || !target.isDescendantOf(*content)) {
        view.engine().log().error("cannot focus " + view.gameObject().path() + " on " +
                                  target.path() + ": it is not inside the scroll view's content");
        return;
    }
    Vec2 to = view.positionCentring(target);
    // A speed of 2 takes 0.5 seconds; zero, negative, infinite or NaN speeds give 0.
    float seconds = speed > 0 && std::isfinite(speed) ? 1 / speed : 0;
    if (auto* ui = view.engine().system<UiSystem>())
        ui->startFocus(view, to, seconds);
    else
        view.setContentPosition(to);
}

bool ScrollFocus::running(const ScrollView& view) {
    auto* ui = view.engine().system<UiSystem>();
    return ui && ui->focusRunning(view);
}

float ScrollFocus::ease(float t) {
    // Clamped first, because past 1 the curve would turn back. Halfway in time, 1 - 0.5 * 0.5 =
    // 0.75 of the way is covered.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return 1 - (1 - t) * (1 - t);
}

Vec2 snapPositionToBringChildIntoView(ScrollView& view, const GameObject& child) {
    // Layout is computed from the RectSpecs whenever it is asked for, so it is always current.
    Layout layout = view.layout();
    Vec2 v = localPosition(layout, *view.viewportObject());
    Vec2 c = localPosition(layout, child);
    // Not clamped to the content's range here.
    return {-(v.x + c.x), -(v.y + c.y)};
}

}  // namespace zb

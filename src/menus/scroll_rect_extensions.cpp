/*
 * Forwards the public helper to snapPositionToBringChildIntoView(), so the position is calculated
 * in one place, beside ScrollFocus.
 */
#include "menus/scroll_rect_extensions.hpp"

#include "platform/ui/scroll_focus.hpp"

namespace zb {

Vec2 ScrollRectExtensions::GetSnapToPositionToBringChildIntoView(ScrollView& instance,
                                                                 const GameObject& child) {
    return snapPositionToBringChildIntoView(instance, child);
}

}  // namespace zb

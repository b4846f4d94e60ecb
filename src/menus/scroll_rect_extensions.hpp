#pragma once
// A scroll view utility kept for scenes and tools; the level panels scroll with ScrollFocus.

#include "platform/engine/math.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class GameObject;
class ScrollView;

struct ScrollRectExtensions {
    // The content position that brings child into view, after an immediate layout update: the
    // negated sum of the viewport's local position and the child's local position, in x and y.
    static Vec2 GetSnapToPositionToBringChildIntoView(ScrollView& instance,
                                                      const GameObject& child);
};

}  // namespace zb

#pragma once
// A fixed-size rect placed relative to one anchor point of its parent.

#include "platform/engine/object.hpp"

namespace zb::test {

inline RectSpec rectAt(Vec2 pos, Vec2 size, Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    RectSpec r;
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.pos = pos;
    r.size = size;
    return r;
}

}  // namespace zb::test

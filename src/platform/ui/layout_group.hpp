#pragma once
// Places the active children of its object in a row, a column or a grid, in child order, each
// late update, so children added or switched on at run time (copied cards) fall into place
// before the frame is drawn or hit-tested. It owns its children's rects: each becomes a fixed
// size anchored at the group's top-left corner.
//
//   horizontal, vertical: children keep their own size (cellSize when they stretch)
//   grid: cellSize cells, rows left to right from the top; `columns` fixes their count,
//         0 fits as many as the width holds
//
// The laid-out block sits inside the padding (x: left and right, y: top and bottom) where
// childAlignment puts it.

#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/ui/text.hpp"

namespace zb {

enum class LayoutKind { Horizontal, Vertical, Grid };

class LayoutGroup : public Component {
    ZB_COMPONENT(LayoutGroup)
public:
    LayoutKind layout = LayoutKind::Horizontal;
    Vec2 cellSize{100, 100};
    Vec2 spacing;  // x between columns, y between rows
    Vec2 padding;
    int columns = 0;
    TextAlignment childAlignment = TextAlignment::TopLeft;

    static void reflect(TypeBuilder<LayoutGroup>& t);

    void onEnable() override { arrange(); }
    void onLateUpdate() override { arrange(); }

    void arrange();
};

}  // namespace zb

ZB_ENUM(zb::LayoutKind, {"horizontal", 0}, {"vertical", 1}, {"grid", 2})

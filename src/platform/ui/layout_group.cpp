/*
 * Rewrites the rects of a group's active children so that they form a row, a column or a grid.
 * Each pass measures the room inside the padding, gives every item a size and a corner within a
 * block whose y runs down, then aligns the block and writes the rects. The sizes written are what
 * the next pass reads back, so repeated passes settle on the same result.
 */
#include "platform/ui/layout_group.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

namespace {

// Fractions of the free room left of and above the block.
Vec2 alignmentShare(TextAlignment a) {
    // Relies on TextAlignment running row by row, three to a row: Right is 5, so 5 % 3 = 2 gives x
    // 1 and 5 / 3 = 1 gives y 0.5.
    int i = int(a);
    return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

// A child's own size, unless it stretches with its parent.
Vec2 ownSize(const GameObject& child, Vec2 fallback) {
    RectSpec r = effectiveRect(child);
    return r.anchorMin == r.anchorMax ? r.size : fallback;
}

}  // namespace

void LayoutGroup::reflect(TypeBuilder<LayoutGroup>& t) {
    t.field("layout", &LayoutGroup::layout);
    t.field("cellSize", &LayoutGroup::cellSize);
    t.field("spacing", &LayoutGroup::spacing);
    t.field("padding", &LayoutGroup::padding);
    t.field("columns", &LayoutGroup::columns);
    t.field("childAlignment", &LayoutGroup::childAlignment);
}

void LayoutGroup::arrange() {
    std::vector<GameObject*> items;
    for (auto& child : gameObject().children())
        if (child->activeSelf() && !child->destroyPending()) items.push_back(child.get());
    if (items.empty()) return;

    Vec2 area;
    if (auto* ui = engine().system<UiSystem>())
        if (auto frame = ui->layout().frameOf(gameObject())) area = frame->size;
    // Without a UiSystem or a canvas the group's own fixed size stands in; a stretching group then
    // has no room at all.
    if (area == Vec2{}) area = ownSize(gameObject(), {});
    area = {std::max(0.0f, area.x - 2 * padding.x), std::max(0.0f, area.y - 2 * padding.y)};

    // Each item's size and its top-left corner within the block, +y down.
    std::vector<Vec2> sizes, corners;
    Vec2 block;
    if (layout == LayoutKind::Grid) {
        // A row of n cells has n - 1 gaps, so one spacing is added before dividing: width 320 with
        // cells of 100 and gaps of 10 gives 330 / 110 = 3 columns, where 320 / 110 would give 2.
        int across =
            columns > 0
                ? columns
                : std::max(1, int(std::floor((area.x + spacing.x) / (cellSize.x + spacing.x))));
        int count = int(items.size());
        int used = std::min(count, across);
        // Rounds up, so 7 items in 3 columns take 3 rows.
        int rows = (count + across - 1) / across;
        block = {used * cellSize.x + (used - 1) * spacing.x,
                 rows * cellSize.y + (rows - 1) * spacing.y};
        for (int i = 0; i < count; ++i) {
            sizes.push_back(cellSize);
            corners.push_back(
                {(i % across) * (cellSize.x + spacing.x), (i / across) * (cellSize.y + spacing.y)});
        }
    } else {
        bool row = layout == LayoutKind::Horizontal;
        float along = 0, across = 0;
        for (GameObject* item : items) {
            Vec2 s = ownSize(*item, cellSize);
            sizes.push_back(s);
            corners.push_back(row ? Vec2{along, 0} : Vec2{0, along});
            along += (row ? s.x + spacing.x : s.y + spacing.y);
            across = std::max(across, row ? s.y : s.x);
        }
        // Takes back the gap added after the last item.
        along -= row ? spacing.x : spacing.y;
        block = row ? Vec2{along, across} : Vec2{across, along};
        // Centred across the line.
        for (size_t i = 0; i < items.size(); ++i) {
            if (row)
                corners[i].y = (across - sizes[i].y) * 0.5f;
            else
                corners[i].x = (across - sizes[i].x) * 0.5f;
        }
    }

    Vec2 share = alignmentShare(childAlignment);
    // A block larger than the area makes the free room negative, so it spills past the edge
    // opposite the aligned one, or past both when centred.
    Vec2 origin{padding.x + (area.x - block.x) * share.x, padding.y + (area.y - block.y) * share.y};
    for (size_t i = 0; i < items.size(); ++i) {
        RectSpec& r = ensureRect(*items[i]);
        r.anchorMin = r.anchorMax = {0, 1};
        r.pivot = {0.5f, 0.5f};
        r.size = sizes[i];
        // Corners run down but pos runs up, hence the minus: a 100x100 item at corner (0, 0)
        // without padding gets pos (50, -50).
        r.pos = {origin.x + corners[i].x + sizes[i].x * 0.5f,
                 -(origin.y + corners[i].y + sizes[i].y * 0.5f)};
    }
}

}  // namespace zb

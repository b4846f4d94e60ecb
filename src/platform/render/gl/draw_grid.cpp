/*
 * Finds the meshes in view by testing whole cells first and single items after. sync or
 * syncMembers has to run before visible, and a rebuild replaces the array whose item addresses
 * visible hands out. Each item passes through place, which works out its matrices, sphere and cell
 * key, and then file, which stores its index under that key or in the list of big items; update
 * repeats this for one that moved. These steps only mark a cell's box as stale, and visible refits
 * it when it next reaches the cell.
 */
#include "platform/render/gl/draw_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/canvas.hpp"

namespace zb::gl {

Frustum::Frustum(const Mat4& m) {
    // Clip space keeps x, y and z between -w and w, so row 3 plus or minus row i is non-negative
    // inside. For i = 0, s = 0 that is w + x >= 0, stored in planes[0].
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            float sign = s ? -1.0f : 1.0f;
            float* p = planes[i * 2 + s];
            for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(i, c);
            float l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            // With a unit normal the plane's value is a distance, which sphereOutside can compare
            // with a radius. A zero normal is left undivided.
            if (l > 0)
                for (int c = 0; c < 4; ++c) p[c] /= l;
        }
}

bool Frustum::sphereOutside(Vec3 c, float r) const {
    // One plane with the whole sphere behind it is enough to reject. A sphere near a corner can
    // pass although it is outside, which costs a draw but loses nothing visible.
    for (const auto& p : planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return true;
    return false;
}

float screenRadius(Vec3 centre, float radius, Vec3 eye, Vec3 forward, float pixelsPerUnit) {
    Vec3 to = centre - eye;
    float depth = dot(to, forward);
    // The negated test also catches a NaN depth, and depth equal to radius would divide by zero
    // below.
    if (!(depth > radius)) return std::numeric_limits<float>::infinity();
    // r / (z - r) on the axis; off it the picture stretches by up to distance / depth.
    return pixelsPerUnit * radius * (length(to) / depth) / (depth - radius);
}

int segmentsFor(float radiusPixels, int segments) {
    constexpr float kPi = 3.14159265f;
    constexpr float kOutlinePixels = 0.25f;
    constexpr int kSteps[] = {6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256};
    int own = std::clamp(segments, 3, 256);
    // The infinity from screenRadius and NaN end here. Near a million, 1 - 0.25 / radius is only a
    // few float steps below 1, too coarse for acos.
    if (!(radiusPixels < 1e6f)) return own;
    // An n-gon's edges fall short of its circle by r (1 - cos(pi / n)) at their middles.
    float need = radiusPixels > kOutlinePixels ? kPi / std::acos(1 - kOutlinePixels / radiusPixels) : 3;
    // A radius of 100 pixels needs about 44.4 segments, so the step is 48; a renderer with 32 of
    // its own keeps 32.
    for (int step : kSteps)
        if (float(step) >= need) return std::min(step, own);
    return own;
}

namespace {

// The mask stops a negative z from spreading its sign bits over x: x = 1, z = -1 gives
// 0x00000001ffffffff.
int64_t cellKey(int64_t x, int64_t z) { return (x << 32) ^ (z & 0xffffffff); }

}  // namespace

bool DrawGrid::onCanvas(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent())
        if (o->getComponent<Canvas>()) return true;
    return false;
}

void DrawGrid::syncMembers(const Engine& engine) {
    if (GameObject::hierarchyVersion() != hierarchy_) rebuild(engine);
}

void DrawGrid::sync(const Engine& engine) {
    if (GameObject::hierarchyVersion() != hierarchy_) {
        rebuild(engine);
        return;
    }
    // Only what moved is placed again: a stamp read for each item, nothing more.
    for (uint32_t i = 0; i < items_.size(); ++i)
        if (items_[i].transform->worldStamp() != items_[i].stamp) update(i);
}

void DrawGrid::rebuild(const Engine& engine) {
    ++rebuilds_;
    hierarchy_ = GameObject::hierarchyVersion();
    items_.clear();
    big_.clear();
    cells_.clear();
    canvas_.clear();
    for (Component* c : engine.findAll(typeInfoOf<MeshRenderer>())) {
        auto* r = static_cast<const MeshRenderer*>(c);
        if (onCanvas(r->gameObject())) {
            canvas_.push_back(r);
            continue;
        }
        Item item;
        item.renderer = r;
        item.transform = &r->transform();
        item.order = uint32_t(items_.size());
        place(item);
        items_.push_back(item);
    }
    for (uint32_t i = 0; i < items_.size(); ++i) file(i);
}

void DrawGrid::update(uint32_t index) {
    Item& item = items_[index];
    int64_t was = item.cell;
    place(item);
    if (item.cell == was) {
        // The sphere may have moved inside its cell, so the box is refitted; big items have no
        // box.
        if (was != kBig) cells_[was].boundsStale = true;
        return;
    }
    int64_t now = item.cell;
    // unfile looks the item up by its cell, which place has already overwritten, so the old key is
    // put back for the removal.
    item.cell = was;
    unfile(index);
    item.cell = now;
    file(index);
}

void DrawGrid::refreshMesh(Item& item) {
    const MeshInstance& mesh = item.renderer->mesh();
    if (mesh.version() == item.meshVersion && mesh.source().get() == item.meshSource) return;
    // The index comes from the address, so item must be an element of items_. update does not
    // resize that array, and pointers from visible stay valid.
    update(uint32_t(&item - items_.data()));
}

void DrawGrid::place(Item& item) const {
    const Transform& t = *item.transform;
    item.stamp = t.worldStamp();
    item.scale = t.lossyScale();
    item.model = trs(t.position(), t.rotation(), item.scale);
    item.normal = transpose(inverse(item.model));
    const MeshInstance& mesh = item.renderer->mesh();
    item.meshVersion = mesh.version();
    item.meshSource = mesh.source().get();
    item.bounds = mesh.bounds();
    float maxScale = std::max({std::fabs(item.scale.x), std::fabs(item.scale.y), std::fabs(item.scale.z)});
    item.centre = item.model.transformPoint(item.bounds.center());
    // Half the diagonal times the largest scale covers the mesh at any rotation: size (2, 2, 1) at
    // scale 2 gives 1.5 * 2 = 3.
    item.radius = length(item.bounds.size()) * 0.5f * maxScale;
    item.cell = cellOf(item);
}

int64_t DrawGrid::cellOf(const Item& item) const {
    // A filed item sticks out of its cell by at most half a cell, 12 units at the default size.
    // Converting a non-finite value to an integer would be undefined.
    if (item.radius > cellSize_ * 0.5f || !std::isfinite(item.centre.x) || !std::isfinite(item.centre.z))
        return kBig;
    auto x = int64_t(std::floor(item.centre.x / cellSize_));
    auto z = int64_t(std::floor(item.centre.z / cellSize_));
    return cellKey(x, z);
}

void DrawGrid::file(uint32_t index) {
    Item& item = items_[index];
    if (item.cell == kBig) {
        big_.push_back(index);
        return;
    }
    Cell& cell = cells_[item.cell];
    cell.items.push_back(index);
    cell.boundsStale = true;
}

void DrawGrid::unfile(uint32_t index) {
    const Item& item = items_[index];
    if (item.cell == kBig) {
        std::erase(big_, index);
        return;
    }
    auto it = cells_.find(item.cell);
    if (it == cells_.end()) return;
    std::erase(it->second.items, index);
    it->second.boundsStale = true;
    if (it->second.items.empty()) cells_.erase(it);
}

void DrawGrid::refit(Cell& cell) {
    cell.lo = {1e30f, 1e30f, 1e30f};
    cell.hi = {-1e30f, -1e30f, -1e30f};
    for (uint32_t i : cell.items) {
        const Item& item = items_[i];
        Vec3 r{item.radius, item.radius, item.radius};
        Vec3 lo = item.centre - r, hi = item.centre + r;
        cell.lo = {std::min(cell.lo.x, lo.x), std::min(cell.lo.y, lo.y), std::min(cell.lo.z, lo.z)};
        cell.hi = {std::max(cell.hi.x, hi.x), std::max(cell.hi.y, hi.y), std::max(cell.hi.z, hi.z)};
    }
    cell.boundsStale = false;
}

void DrawGrid::visible(const Frustum& frustum, Vec3 eye, float farDistance, std::vector<Item*>& out) {
    examined_ = big_.size();
    auto inView = [&](Vec3 centre, float radius) {
        return !frustum.sphereOutside(centre, radius) && distance(centre, eye) - radius <= farDistance;
    };
    for (uint32_t i : big_)
        if (inView(items_[i].centre, items_[i].radius)) out.push_back(&items_[i]);
    for (auto& [key, cell] : cells_) {
        if (cell.boundsStale) refit(cell);
        Vec3 centre = (cell.lo + cell.hi) * 0.5f;
        if (!inView(centre, length(cell.hi - cell.lo) * 0.5f)) continue;
        examined_ += cell.items.size();
        for (uint32_t i : cell.items)
            if (inView(items_[i].centre, items_[i].radius)) out.push_back(&items_[i]);
    }
}

}  // namespace zb::gl

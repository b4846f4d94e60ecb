#pragma once
// The scene's meshes as the scene pass sees them, kept between frames: each world MeshRenderer
// with its model matrix and bounding sphere, filed in a grid of square cells on the ground plane
// so that a frame looks only at the cells in view. The lists are built again only when the
// hierarchy changes (objects added, removed, activated or deactivated); an object whose
// transform moved is placed again, found by its transform's stamp, with no component step run.
// Renderers on a canvas are kept apart: they are interface models, not seen by the camera.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/mat4.hpp"
#include "platform/render/mesh.hpp"
#include "platform/engine/object.hpp"

namespace zb {
class Engine;
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace zb

namespace zb::gl {

// The six planes of a view-projection matrix, facing inwards.
struct Frustum {
    float planes[6][4];
    explicit Frustum(const Mat4& viewProj);
    bool sphereOutside(Vec3 centre, float radius) const;
};

// How large a sphere looks: pixels across its radius on screen, seen from `eye` looking along the
// unit `forward`, where `pixelsPerUnit` is the viewport's height over 2 tan(fov / 2). Errs large:
// a sphere off the view's axis is drawn stretched, and one the eye is in or beside fills the view
// (infinity).
float screenRadius(Vec3 centre, float radius, Vec3 eye, Vec3 forward, float pixelsPerUnit);
// The segments round a cylinder or sphere whose radius covers `radiusPixels` on screen needs so
// that its outline stays within a quarter of a pixel of a true circle's: one of a few steps (so
// that far props still share meshes), never more than `segments`, the renderer's own.
int segmentsFor(float radiusPixels, int segments);

class DrawGrid {
public:
    struct Item {
        const MeshRenderer* renderer = nullptr;
        const Transform* transform = nullptr;
        Mat4 model;
        Mat4 normal;    // transpose(inverse(model)), for the lighting
        Vec3 scale;     // lossy, world
        Vec3 centre;    // of the mesh bounds, in the world
        float radius = 0;  // of the world sphere round the bounds
        Bounds bounds;  // in the mesh's own space
        uint64_t stamp = 0;
        uint64_t meshVersion = 0;
        const MeshData* meshSource = nullptr;
        int64_t cell = 0;    // kBig for items too large for a cell
        uint32_t order = 0;  // place in hierarchy order
    };

    explicit DrawGrid(float cellSize = 24) : cellSize_(cellSize) {}

    // Brings the lists up to date with the engine's loaded scenes.
    void sync(const Engine& engine);
    // Only the membership: built again if the hierarchy changed, moved objects left as they were.
    void syncMembers(const Engine& engine);
    static bool onCanvas(const GameObject& obj);
    // Call for an item found in view whose mesh may have changed since (a dent, new fields):
    // its bounds follow the mesh.
    void refreshMesh(Item& item);
    // The items whose spheres may be inside the view and nearer than `farDistance` to `eye`, in
    // no particular order. Disabled and hidden renderers are included; the caller skips them.
    void visible(const Frustum& frustum, Vec3 eye, float farDistance, std::vector<Item*>& out);

    const std::vector<const MeshRenderer*>& canvasRenderers() const { return canvas_; }
    size_t size() const { return items_.size(); }
    uint64_t rebuilds() const { return rebuilds_; }
    size_t lastExamined() const { return examined_; }  // items looked at one by one last time

private:
    static constexpr int64_t kBig = INT64_MIN;
    struct Cell {
        std::vector<uint32_t> items;
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};  // round its items' spheres
        bool boundsStale = false;
    };

    void rebuild(const Engine& engine);
    void place(Item& item) const;  // model, sphere and cell from the transform and mesh
    void update(uint32_t index);   // placed again and moved to its new cell
    int64_t cellOf(const Item& item) const;
    void file(uint32_t index);
    void unfile(uint32_t index);
    void refit(Cell& cell);

    float cellSize_;
    uint64_t hierarchy_ = ~uint64_t(0);
    uint64_t rebuilds_ = 0;
    size_t examined_ = 0;
    std::vector<Item> items_;
    std::vector<uint32_t> big_;
    std::unordered_map<int64_t, Cell> cells_;
    std::vector<const MeshRenderer*> canvas_;
};

}  // namespace zb::gl

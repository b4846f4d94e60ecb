#pragma once
// The visible mesh of a scene object and how the renderer should colour it. The mesh is either
// set by code (generated level geometry) or a primitive named in scene data:
//
//   { "type": "MeshRenderer", "primitive": "box", "size": [1, 0.5, 2], "color": "#FFB020" }
//
// Each renderer holds its own MeshInstance. Copies of the object (templates, Engine::instantiate)
// share the source until one of them writes, so denting one copy never dents another.

#include <memory>
#include <string>

#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/render/mesh.hpp"

namespace zb {

// Sizes come from `size`: box and wedge fill it; a cylinder is size.x across and size.y tall;
// a sphere is size.x across; a quad is size.x by size.y; a cone is size.x across and size.y tall;
// a capsule is size.x across and size.y from end to end, along y.
enum class PrimitiveShape { None, Box, Wedge, Cylinder, Sphere, Quad, Cone, Capsule };

// Procedural surface looks the renderer knows how to draw. Asphalt, grass, sand, snow and water
// are small repeating pictures the renderer makes at start-up, laid over the colour at the
// world's own scale, so big ground planes need no UVs.
// Unlit shows the colour as it is, with no light or shade (pictures, backdrops).
enum class SurfaceMaterial { Flat, Checker, Stripes, Asphalt, Metal, Glow, Unlit, Grass, Sand, Snow, Water };

class MeshRenderer : public Component {
    ZB_COMPONENT(MeshRenderer)
public:
    PrimitiveShape primitive = PrimitiveShape::None;
    Vec3 size{1, 1, 1};
    int segments = 16;         // around a cylinder, sphere, cone or capsule
    int divisions = 1;         // a box's faces split into grids of this many squares a side
    Color color;               // base colour; multiplies the per-vertex colours
    bool vertexColors = true;  // use the mesh's own colours where it has them
    SurfaceMaterial material = SurfaceMaterial::Flat;
    bool visible = true;
    // Set by code that builds a closed mesh with every face wound outwards (the road slab):
    // its back faces are never seen, so the renderer skips them as it does a primitive's.
    bool closedSolid = false;

    static void reflect(TypeBuilder<MeshRenderer>& t);

    // The object's own mesh; a primitive is built on first use and again when its fields change,
    // as long as nobody has written to the instance.
    const MeshInstance& mesh() const;
    MeshInstance& mesh();
    // True while the mesh is the shared primitive its fields describe: not set by code, never
    // written to. The renderer may then draw the same primitive coarser where it looks small.
    bool showsPrimitive() const;
    void setMesh(std::shared_ptr<const MeshData> source);
    void setMesh(MeshData data);

    void cloneFrom(const Component& source) override;

private:
    struct Built {
        PrimitiveShape primitive = PrimitiveShape::None;
        Vec3 size;
        int segments = 0;
        int divisions = 1;
        friend bool operator==(const Built&, const Built&) = default;
    };
    void buildPrimitive() const;

    mutable MeshInstance instance_;
    mutable Built built_;
    bool fromCode_ = false;  // set by setMesh: the primitive fields no longer apply
};

// A flat picture standing in the world: a quad of `size` (x by y) in the object's XY plane,
// facing -Z, in its colour, unlit unless another surface look is given.
class SpriteRenderer : public MeshRenderer {
    ZB_COMPONENT(SpriteRenderer)
public:
    SpriteRenderer() {
        primitive = PrimitiveShape::Quad;
        material = SurfaceMaterial::Unlit;
    }
    static void reflect(TypeBuilder<SpriteRenderer>& t);
};

// A cylinder with a half sphere on each end, along y: `height` from end to end (at least the
// diameter), `segments` around.
MeshData makeCapsule(float radius, float height, int segments);
// Builds the mesh of a primitive; an empty mesh for None.
MeshData makePrimitive(PrimitiveShape shape, Vec3 size, int segments, int divisions = 1);
// The same, shared by every caller asking for the same shape while any of them holds it.
std::shared_ptr<const MeshData> sharedPrimitive(PrimitiveShape shape, Vec3 size, int segments,
                                                int divisions = 1);

}  // namespace zb

ZB_ENUM(zb::PrimitiveShape, {"none", 0}, {"box", 1}, {"wedge", 2}, {"cylinder", 3}, {"sphere", 4},
        {"quad", 5}, {"cone", 6}, {"capsule", 7})
ZB_ENUM(zb::SurfaceMaterial, {"flat", 0}, {"checker", 1}, {"stripes", 2}, {"asphalt", 3},
        {"metal", 4}, {"glow", 5}, {"unlit", 6}, {"grass", 7}, {"sand", 8}, {"snow", 9}, {"water", 10})

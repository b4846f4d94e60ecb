#include "platform/vehicle/track_builder.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/scene.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/gate_light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/vehicle/track_line.hpp"

namespace zb {

namespace {

using namespace trackline;

constexpr float kThickness = 1;  // of the road slab, below its surface
constexpr float kKerb = 0.6f;    // painted edge strips
constexpr float kCentreLine = 0.08f;  // half the width of the painted centre line
constexpr float kDashRepeat = 8;      // m from one centre dash to the next; half of it painted
constexpr float kPaintLift = 0.02f;   // m above the road: clear of it in the depth buffer
constexpr Color kLinePaint{1, 1, 1, 1};
constexpr float kRailThickness = 0.15f;
constexpr float kGuardAbove = 1.6f;  // m of unseen wall over each rail in a bend
constexpr size_t kGuardStride = 4;   // centre-line frames per guard panel
constexpr float kWaypointSpacing = 2;
constexpr float kCornerGrip = 7;        // m/s² of sideways pull a bend's speed limit allows
constexpr float kRunUp = 60;            // m before a gap that should be ridden at its jump speed
constexpr float kMostLandingRoom = 40;  // m past a gap worth aiming for
constexpr float kGravity = 9.81f;

// Leaves alpha alone, so a shaded side is as opaque as the surface it belongs to.
Color darker(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Gathers coloured quads into one mesh. Quads share no corners, so each keeps its own flat normal
// and colour: three quads make 12 positions and 18 indices.
struct MeshBuilder {
    MeshData mesh;

    // Corners counter-clockwise seen from outside.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
        const auto base = uint32_t(mesh.positions.size());
        // One normal from a, b and c serves all four corners, so those three must not lie on one
        // line. Where the road twists, d may sit slightly off their plane.
        const Vec3 n = normalize(cross(b - a, c - a));
        for (Vec3 p : {a, b, c, d}) {
            mesh.positions.push_back(p);
            mesh.normals.push_back(n);
            mesh.colors.push_back(color);
        }
        for (Vec2 uv : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) mesh.uvs.push_back(uv);
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

class Builder {
public:
    Builder(GameObject& root, const TrackDescription& d) : root_(root), d_(d) {
        // Done in the body because centreLine() also fills starts_. That member is declared after
        // frames_, so in an initialiser for frames_ it would not be constructed yet.
        frames_ = centreLine(d, starts_);
    }

    TrackLayout build() {
        buildRoad();
        for (size_t i = 0; i < d_.segments.size(); ++i) {
            for (const TrackItem& item : d_.segments[i].items) buildItem(item, starts_[i]);
            if (d_.segments[i].type == SegmentType::Gap) buildGapPit(i);
        }
        buildFinish();
        buildCrashBelow();
        // The description's distances end at starts_.back(), the finish line; the frames run on to
        // the end of the run-out, so length is the larger figure when there is a run-out.
        layout_.length = frames_.back().s;
        layout_.finish = starts_.back();
        layout_.width = d_.width;
        layout_.rails = d_.rails;
        buildWaypoints();
        // Moves the result out, which leaves layout_ spent: a Builder serves one build() call.
        return std::move(layout_);
    }

private:
    // An object below the track, inactive until its components are set up.
    GameObject* make(const std::string& name, const Frame& at, float height = 0, float offset = 0,
                     const std::string& tag = {}) {
        // The parent is compared as well, so that only a direct child of the root is taken over;
        // otherwise a new object is made.
        GameObject* o = root_.findChild(name);
        if (!o || o->parent() != &root_) o = root_.scene()->createObject(name, &root_);
        o->setActive(false);
        if (!tag.empty()) o->setTag(tag);
        // Offset and height follow the road's cross-section, so on a banked road an object shifts
        // along the tilted surface. The rotation takes the heading alone, without bank or slope.
        Section s = section(at);
        o->transform().setLocalPosition(s.centre + s.across * offset + s.up * height);
        o->transform().setLocalRotation(yaw(at.heading));
        return o;
    }

    // Each base name has its own counter, which the map starts at 0: Coin0, Coin1, then Hazard0.
    std::string numbered(const std::string& base) { return base + std::to_string(counts_[base]++); }

    static MeshRenderer* look(GameObject* o, PrimitiveShape shape, Vec3 size, Color color,
                              SurfaceMaterial material = SurfaceMaterial::Flat) {
        auto* r = o->addComponent<MeshRenderer>();
        r->primitive = shape;
        r->size = size;
        r->color = color;
        r->material = material;
        return r;
    }

    template <class C>
    static C* trigger(GameObject* o) {
        auto* c = o->addComponent<C>();
        c->isTrigger = true;
        return c;
    }

    // The run-out has no TrackSegment, so an index past the list gets the plain road colour.
    // Otherwise a segment's own colour wins over the ramp or road default.
    Color roadColorOf(int segment) const {
        if (segment >= int(d_.segments.size())) return d_.roadColor;
        const TrackSegment& s = d_.segments[size_t(segment)];
        if (s.color) return *s.color;
        return s.type == SegmentType::Ramp ? d_.rampColor : d_.roadColor;
    }

    bool onRamp(int segment) const {
        return segment < int(d_.segments.size()) && d_.segments[size_t(segment)].type == SegmentType::Ramp;
    }

    // A frame's road flag speaks for the piece that ends at it, so a run starts one frame before
    // its first flagged one. With flags T T T F F T T for frames 0 to 6, the runs are 0 to 2 and 4
    // to 6, and frame 4 is the landing edge.
    void buildRoad() {
        size_t k = 1;
        while (k < frames_.size()) {
            if (!frames_[k].road) {
                ++k;
                continue;
            }
            size_t first = k - 1;
            while (k < frames_.size() && frames_[k].road) ++k;
            buildRun(first, k - 1);
        }
    }

    // The road from frame `a` to frame `b`: a slab with painted edges, and rails on both sides.
    void buildRun(size_t a, size_t b) {
        const float half = d_.width / 2;
        MeshBuilder road, rails, line;
        auto edges = [&](const Frame& f, Vec3& l, Vec3& r, Vec3& down, Section& s) {
            s = section(f);
            l = s.centre - s.across * half;
            r = s.centre + s.across * half;
            down = s.up * -kThickness;
        };
        for (size_t k = a + 1; k <= b; ++k) {
            Section s0, s1;
            Vec3 l0, r0, d0, l1, r1, d1;
            edges(frames_[k - 1], l0, r0, d0, s0);
            edges(frames_[k], l1, r1, d1, s1);
            const Color surface = roadColorOf(frames_[k].segment);
            const Color side = darker(surface, 0.7f);
            const int stripe = int(std::floor((frames_[k - 1].s + frames_[k].s) * 0.5f / 2.5f)) % 2;
            const Color kerb = stripe ? d_.kerbAltColor : d_.kerbColor;
            const Vec3 lk0 = l0 + s0.across * kKerb, lk1 = l1 + s1.across * kKerb;
            const Vec3 rk0 = r0 - s0.across * kKerb, rk1 = r1 - s1.across * kKerb;
            road.quad(l0, l1, lk1, lk0, kerb);
            road.quad(lk0, lk1, rk1, rk0, surface);
            road.quad(rk0, rk1, r1, r0, kerb);
            // A dashed centre line painted just above the surface, off the ramps. Its own mesh
            // with no collider: the road the wheels meet stays exactly as it was.
            const float mid = (frames_[k - 1].s + frames_[k].s) * 0.5f;
            if (!onRamp(frames_[k].segment) && std::fmod(mid, kDashRepeat) < kDashRepeat / 2) {
                const Vec3 up0 = s0.up * kPaintLift, up1 = s1.up * kPaintLift;
                line.quad(s0.centre - s0.across * kCentreLine + up0, s1.centre - s1.across * kCentreLine + up1,
                          s1.centre + s1.across * kCentreLine + up1, s0.centre + s0.across * kCentreLine + up0,
                          kLinePaint);
            }
            road.quad(l0, l0 + d0, l1 + d1, l1, side);
            road.quad(r0, r1, r1 + d1, r0 + d0, side);
            road.quad(l0 + d0, r0 + d0, r1 + d1, l1 + d1, side);
            if (k == a + 1) road.quad(l0, r0, r0 + d0, l0 + d0, side);
            if (k == b) road.quad(r1, l1, l1 + d1, r1 + d1, side);
            if (!d_.rails) continue;
            const Vec3 h0 = s0.up * d_.railHeight, h1 = s1.up * d_.railHeight;
            const Vec3 t0 = s0.across * kRailThickness, t1 = s1.across * kRailThickness;
            const Color rail = d_.railColor;
            // Closed boxes, so the renderer can skip their back faces. Left: inner face looks
            // right, outer face left, then the top and the bottom.
            rails.quad(l0 + h0, l1 + h1, l1, l0, rail);
            rails.quad(l0 - t0 + h0, l0 - t0, l1 - t1, l1 - t1 + h1, rail);
            rails.quad(l0 - t0 + h0, l1 - t1 + h1, l1 + h1, l0 + h0, rail);
            rails.quad(l0 - t0, l0, l1, l1 - t1, rail);
            // Right: the mirror image.
            rails.quad(r0 + h0, r0, r1, r1 + h1, rail);
            rails.quad(r0 + t0 + h0, r1 + t1 + h1, r1 + t1, r0 + t0, rail);
            rails.quad(r0 + h0, r1 + h1, r1 + t1 + h1, r0 + t0 + h0, rail);
            rails.quad(r0, r0 + t0, r1 + t1, r1, rail);
            if (k == a + 1) {
                rails.quad(l0 - t0 + h0, l0 + h0, l0, l0 - t0, rail);
                rails.quad(r0 + h0, r0 + t0 + h0, r0 + t0, r0, rail);
            }
            if (k == b) {
                rails.quad(l1 + h1, l1 - t1 + h1, l1 - t1, l1, rail);
                rails.quad(r1 + t1 + h1, r1 + h1, r1, r1 + t1, rail);
            }
        }
        GameObject* o = root_.scene()->createObject(numbered("Road"), &root_);
        o->setActive(false);
        o->setTag("Concrete");  // what props may hit without a dent
        auto* r = o->addComponent<MeshRenderer>();
        r->material = SurfaceMaterial::Asphalt;
        r->closedSolid = true;  // the slab has its sides, bottom and both ends
        r->setMesh(std::move(road.mesh));
        o->addComponent<MeshCollider>();
        o->setActive(true);
        if (!line.mesh.positions.empty()) {
            GameObject* paint = root_.scene()->createObject(numbered("CentreLine"), &root_);
            paint->setActive(false);
            paint->addComponent<MeshRenderer>()->setMesh(std::move(line.mesh));
            paint->setActive(true);
        }
        if (!d_.rails) return;
        GameObject* g = root_.scene()->createObject(numbered("Rail"), &root_);
        g->setActive(false);
        g->setTag("Concrete");
        auto* gr = g->addComponent<MeshRenderer>();
        gr->material = SurfaceMaterial::Metal;
        gr->closedSolid = true;
        gr->setMesh(std::move(rails.mesh));
        g->addComponent<MeshCollider>();
        g->setActive(true);
        buildBendGuards(a, b);
    }

    // Unseen walls over the rails through the bends, where a fast bike runs wide and could ride
    // up and over a rail. One object per bend, so the physics meets a guard only in its bend;
    // a panel spans a few frames, as the guards need no curve detail.
    void buildBendGuards(size_t a, size_t b) {
        const float half = d_.width / 2;
        // The bounds check comes first because frames of the run-out carry an index past the
        // segment list.
        auto inBend = [&](size_t k) {
            const int seg = frames_[k].segment;
            return seg < int(d_.segments.size()) && d_.segments[size_t(seg)].type == SegmentType::Curve;
        };
        for (size_t k = a + 1; k <= b;) {
            if (!inBend(k)) {
                ++k;
                continue;
            }
            // As in buildRoad(), the bend begins at the frame before its first flagged one. Curves
            // that follow each other directly count as one bend and share a guard.
            const size_t from = k - 1;
            while (k <= b && inBend(k)) ++k;
            const size_t to = k - 1;
            MeshBuilder wall;
            for (size_t i = from; i < to;) {
                // Clipped to the bend's end, so the last panel may be shorter: frames 10 to 19
                // give panels 10 to 14, 14 to 18 and 18 to 19.
                const size_t next = std::min(to, i + kGuardStride);
                const Section s0 = section(frames_[i]), s1 = section(frames_[next]);
                for (float side : {-1.0f, 1.0f}) {
                    // The wall starts at the rail's top edge: with rails of 0.8 m it covers 0.8 to
                    // 2.4 m above the road.
                    const Vec3 e0 = s0.centre + s0.across * (side * half) + s0.up * d_.railHeight;
                    const Vec3 e1 = s1.centre + s1.across * (side * half) + s1.up * d_.railHeight;
                    wall.quad(e0 + s0.up * kGuardAbove, e1 + s1.up * kGuardAbove, e1, e0, d_.railColor);
                }
                i = next;
            }
            GameObject* g = root_.scene()->createObject(numbered("RailGuard"), &root_);
            g->setActive(false);
            g->setTag("Concrete");
            auto* unseen = g->addComponent<MeshRenderer>();
            // Hidden rather than left out, since the renderer is what holds the mesh here.
            unseen->visible = false;
            unseen->setMesh(std::move(wall.mesh));
            g->addComponent<MeshCollider>();
            g->setActive(true);
        }
    }

    void buildItem(const TrackItem& item, float segmentStart) {
        for (int i = 0; i < item.count; ++i) {
            const Frame at = frameAt(frames_, segmentStart + item.at + float(i) * item.spacing);
            auto height = [&](float usual) { return item.height >= 0 ? item.height : usual; };
            GameObject* o = nullptr;
            switch (item.type) {
                case ItemType::Coin: {
                    o = make(numbered("Coin"), at, height(1), item.offset, "coin");
                    // Standing on edge, face to the rider.
                    o->transform().setLocalRotation(yaw(at.heading) *
                                                    Quat::axisAngle({1, 0, 0}, 90 * kDegToRad));
                    look(o, PrimitiveShape::Cylinder, {0.8f, 0.12f, 0.8f}, {1, 0.78f, 0.2f, 1},
                         SurfaceMaterial::Metal);
                    trigger<SphereCollider>(o)->radius = 0.6f;
                    break;
                }
                case ItemType::Star:
                    o = make(numbered("Star"), at, height(1.3f), item.offset, "Star");
                    look(o, PrimitiveShape::Sphere, {0.7f, 0.7f, 0.7f}, {1, 0.92f, 0.3f, 1},
                         SurfaceMaterial::Glow);
                    trigger<SphereCollider>(o)->radius = 0.6f;
                    break;
                case ItemType::Coca: {
                    o = make(numbered("Coca"), at, height(0.5f), item.offset, "coca");
                    // Faces split into squares so that it can be dented; a convex hull on a light,
                    // loose body, so a bike knocks it away rather than being thrown by it.
                    look(o, PrimitiveShape::Box, {0.6f, 1, 0.6f}, {0.78f, 0.08f, 0.1f, 1})
                        ->divisions = 6;
                    o->addComponent<MeshCollider>()->convex = true;
                    o->addComponent<RigidBody>()->mass = 2;
                    break;
                }
                case ItemType::Football: {
                    o = make(numbered("Football"), at, height(0.35f), item.offset, "football");
                    look(o, PrimitiveShape::Sphere, {0.7f, 0.7f, 0.7f}, {1, 1, 1, 1},
                         SurfaceMaterial::Checker);
                    trigger<SphereCollider>(o)->radius = 0.35f;
                    auto* rb = o->addComponent<RigidBody>();
                    rb->isKinematic = true;
                    rb->mass = 0.45f;
                    rb->bounciness = 0.8f;
                    break;
                }
                case ItemType::Checkpoint: {
                    o = make(numbered("Checkpoint"), at, height(0), item.offset, "Checkpoint");
                    auto* box = trigger<BoxCollider>(o);
                    box->size = {d_.width + 2, 5, 1.5f};
                    box->center = {0, 2.5f, 0};
                    // The gate stands beside its trigger, not under it: the checkpoint switches
                    // itself off as the bike passes, and the gate stays to light up.
                    GameObject* gate = make(numbered("CheckpointGate"), at, height(0), item.offset);
                    const float post = d_.width * 0.5f + 0.75f;
                    decorate(gate, "Banner", {0, 4.6f, 0}, {d_.width + 1.8f, 0.6f, 0.25f},
                             {0.2f, 0.75f, 0.3f, 1}, SurfaceMaterial::Stripes);
                    for (float side : {-1.0f, 1.0f})
                        decorate(gate, side < 0 ? "PostLeft" : "PostRight", {side * post, 2.3f, 0},
                                 {0.3f, 4.6f, 0.3f}, {1, 1, 1, 1}, SurfaceMaterial::Flat, true,
                                 PrimitiveShape::Cylinder);
                    gate->addComponent<GateLight>()->watch = refTo(o);
                    gate->setActive(true);
                    ++layout_.checkpoints;
                    break;
                }
                case ItemType::Hazard: {
                    o = make(numbered("Hazard"), at, height(0.04f), item.offset, "GameOver");
                    const float across = item.width > 0 ? item.width : d_.width;
                    look(o, PrimitiveShape::Box, {across, 0.08f, item.length},
                         {0.85f, 0.1f, 0.05f, 1}, SurfaceMaterial::Glow);
                    auto* box = trigger<BoxCollider>(o);
                    box->size = {across, 1.5f, item.length};
                    box->center = {0, 0.75f, 0};
                    break;
                }
                case ItemType::Plus:
                    // A green cross: the one pick-up shaped like what it gives.
                    o = make(numbered("Plus"), at, height(1), item.offset, "plus");
                    look(o, PrimitiveShape::Box, {0.9f, 0.3f, 0.3f}, {0.2f, 0.9f, 0.3f, 1},
                         SurfaceMaterial::Glow);
                    decorate(o, "Bar", {0, 0, 0}, {0.3f, 0.9f, 0.3f}, {0.2f, 0.9f, 0.3f, 1},
                             SurfaceMaterial::Glow);
                    trigger<SphereCollider>(o)->radius = 0.7f;
                    break;
                case ItemType::Bottle: {
                    // Held still until something touches it, like a football.
                    o = make(numbered("Bottle"), at, height(0.45f), item.offset, "bottle");
                    look(o, PrimitiveShape::Cylinder, {0.3f, 0.8f, 0.3f}, {0.2f, 0.55f, 1, 1});
                    decorate(o, "Cap", {0, 0.47f, 0}, {0.16f, 0.14f, 0.16f}, {1, 1, 1, 1},
                             SurfaceMaterial::Flat, true, PrimitiveShape::Cylinder);
                    trigger<SphereCollider>(o)->radius = 0.45f;
                    auto* rb = o->addComponent<RigidBody>();
                    rb->isKinematic = true;
                    rb->mass = 0.5f;
                    break;
                }
                case ItemType::BottlePref:
                    o = make(numbered("BottlePref"), at, height(0.45f), item.offset, "bottlePref");
                    loose(o, PrimitiveShape::Cylinder, {0.34f, 0.9f, 0.34f}, {0.1f, 0.7f, 0.25f, 1},
                          SurfaceMaterial::Metal, 1);
                    decorate(o, "Neck", {0, 0.55f, 0}, {0.14f, 0.22f, 0.14f}, {0.1f, 0.7f, 0.25f, 1},
                             SurfaceMaterial::Metal, true, PrimitiveShape::Cylinder);
                    break;
                case ItemType::Plan:
                    // A toy aeroplane resting on its wings.
                    o = make(numbered("Plan"), at, height(0.3f), item.offset, "plan");
                    loose(o, PrimitiveShape::Box, {0.45f, 0.6f, 1.3f}, {0.95f, 0.95f, 1, 1},
                          SurfaceMaterial::Flat, 1.5f);
                    decorate(o, "Wings", {0, 0.05f, 0.1f}, {1.6f, 0.1f, 0.45f}, {0.9f, 0.2f, 0.6f, 1},
                             SurfaceMaterial::Flat);
                    decorate(o, "Tail", {0, 0.45f, -0.55f}, {0.1f, 0.4f, 0.3f},
                             {0.9f, 0.2f, 0.6f, 1}, SurfaceMaterial::Flat);
                    break;
                case ItemType::Box:
                    o = make(numbered("Box"), at, height(0.4f), item.offset, "box");
                    loose(o, PrimitiveShape::Box, {0.8f, 0.8f, 0.8f}, {0.72f, 0.5f, 0.28f, 1},
                          SurfaceMaterial::Flat, 2);
                    decorate(o, "Tape", {0, 0.4f, 0}, {0.82f, 0.02f, 0.2f}, {0.95f, 0.85f, 0.6f, 1},
                             SurfaceMaterial::Flat);
                    break;
                case ItemType::Block:
                    // A toy building block in bright squares.
                    o = make(numbered("Block"), at, height(0.35f), item.offset, "block");
                    loose(o, PrimitiveShape::Box, {0.7f, 0.7f, 0.7f}, {1, 0.84f, 0.1f, 1},
                          SurfaceMaterial::Checker, 1);
                    break;
                case ItemType::Egg:
                    o = make(numbered("Egg"), at, height(0.4f), item.offset, "egg");
                    loose(o, PrimitiveShape::Sphere, {0.55f, 0.8f, 0.55f}, {1, 0.96f, 0.85f, 1},
                          SurfaceMaterial::Flat, 0.5f);
                    break;
                case ItemType::Guide: {
                    // Unseen: the guide arrow counts the bike through it.
                    o = make(numbered("Guide"), at, 0, item.offset);
                    auto* box = trigger<BoxCollider>(o);
                    box->size = {d_.width + 2, 5, 1};
                    box->center = {0, 2.5f, 0};
                    break;
                }
            }
            o->setActive(true);
        }
    }

    // A light loose body, as a "coca" prop is: a bike knocks it away without being thrown. Each
    // stands taller than a bike's body rides above the road (0.3 m), so the body meets it before
    // a wheel can roll onto it.
    static void loose(GameObject* o, PrimitiveShape shape, Vec3 size, Color color,
                      SurfaceMaterial material, float mass) {
        look(o, shape, size, color, material);
        // The collider wraps the main shape alone; parts added with decorate() have no collider
        // and change nothing in how the prop knocks about.
        o->addComponent<MeshCollider>()->convex = true;
        o->addComponent<RigidBody>()->mass = mass;
    }

    // A collider-less part that only shows, below `parent`.
    GameObject* decorate(GameObject* parent, const std::string& name, Vec3 at, Vec3 size,
                         Color color, SurfaceMaterial material, bool active = true,
                         PrimitiveShape shape = PrimitiveShape::Box) {
        // Created without looking for an existing child, and placed in the parent's space, so
        // parts move and turn with it. Creation order sets the child order that buildFinish()
        // depends on.
        GameObject* o = root_.scene()->createObject(name, parent);
        o->setActive(false);
        o->transform().setLocalPosition(at);
        look(o, shape, size, color, material);
        o->setActive(active);
        return o;
    }

    void buildGapPit(size_t i) {
        const Frame takeoff = frameAt(frames_, starts_[i]);
        // i + 1 is valid even for the last segment, because starts_ has one more entry for the
        // run-out.
        const Frame landing = frameAt(frames_, starts_[i + 1]);
        const float len = starts_[i + 1] - starts_[i];
        Frame mid = frameAt(frames_, (starts_[i] + starts_[i + 1]) / 2);
        // Its top lies well under both edges, so only a bike that fell short reaches it.
        mid.pos.y = std::min(takeoff.pos.y, landing.pos.y) - kThickness - 4;
        mid.bank = 0;
        GameObject* o = make(numbered("GapPit"), mid, 0, 0, "GameOver");
        // The centre is 5 m under the lower edge and the box 3 m high, so its top is 3.5 m down:
        // with edges at 6 and 4 m it spans -2.5 to 0.5 m. It reaches 3 m past the road on each
        // side and 1 m under each edge.
        trigger<BoxCollider>(o)->size = {d_.width + 6, 3, len + 2};
        o->setActive(true);
    }

    void buildFinish() {
        const float half = d_.width / 2;
        // Where the last segment ends and the run-out begins.
        const Frame line = frameAt(frames_, starts_.back());
        GameObject* finish = make("Finish", line, 0, 0, "EndPoint");
        auto* box = trigger<BoxCollider>(finish);
        // Stands on the road and reaches 6 m up, so a bike that crosses the line in a low jump
        // still counts.
        box->size = {d_.width + 2, 6, 2};
        box->center = {0, 3, 0};
        // Child 1 is what shows once the finish is reached.
        decorate(finish, "Gate", {0, 5, 0}, {d_.width + 1.6f, 0.6f, 0.4f}, {1, 1, 1, 1},
                 SurfaceMaterial::Checker);
        // Must stay the second part made, after Gate, to be child 1; it starts inactive.
        decorate(finish, "Reached", {0, 5.8f, 0}, {d_.width + 1.6f, 1, 0.2f}, {0.3f, 1, 0.4f, 1},
                 SurfaceMaterial::Glow, false);
        // Lies with its underside on the road and its top 2 cm above, so the two surfaces do not
        // flicker through each other.
        decorate(finish, "Line", {0, 0.01f, 0}, {d_.width, 0.02f, 1}, {1, 1, 1, 1},
                 SurfaceMaterial::Checker);
        decorate(finish, "PostLeft", {-half - 0.5f, 2.5f, 0}, {0.3f, 5, 0.3f},
                 {0.9f, 0.9f, 0.9f, 1}, SurfaceMaterial::Metal);
        decorate(finish, "PostRight", {half + 0.5f, 2.5f, 0}, {0.3f, 5, 0.3f},
                 {0.9f, 0.9f, 0.9f, 1}, SurfaceMaterial::Metal);
        finish->setActive(true);

        // These go through make(), which is what moves a point the scene already holds instead of
        // adding a second one.
        make("SpawnPoint", frameAt(frames_, d_.spawn))->setActive(true);
        make("FinalAnimPoint", frameAt(frames_, starts_.back() + d_.runout / 2))->setActive(true);

        // Half a metre short of the road's end: the block is 1 m deep, so its far face lines up
        // with the edge.
        const Frame wall = frameAt(frames_, frames_.back().s - 0.5f);
        GameObject* barrier = make("Barrier", wall, 0.6f);
        look(barrier, PrimitiveShape::Box, {d_.width, 1.2f, 1}, {0.95f, 0.75f, 0.1f, 1},
             SurfaceMaterial::Stripes);
        barrier->addComponent<BoxCollider>()->size = {d_.width, 1.2f, 1};
        barrier->setActive(true);
    }

    // One crash volume under the whole track catches every fall.
    void buildCrashBelow() {
        // Starts from a real frame, not from zero, so a track lying far from its object's origin
        // does not stretch the box.
        Vec3 lo = frames_.front().pos, hi = lo;
        for (const Frame& f : frames_) {
            lo = {std::min(lo.x, f.pos.x), std::min(lo.y, f.pos.y), std::min(lo.z, f.pos.z)};
            hi = {std::max(hi.x, f.pos.x), std::max(hi.y, f.pos.y), std::max(hi.z, f.pos.z)};
        }
        constexpr float kMargin = 30, kDepth = 6, kBelow = 10;
        GameObject* o = root_.scene()->createObject("CrashBelow", &root_);
        o->setActive(false);
        o->setTag("GameOver");
        // The box's top lies 11 m under the lowest centre-line point: for a lowest point of 0 it
        // spans -17 to -11 m. That keeps it below the gap pits, whose undersides are 6.5 m under
        // their lower edge.
        o->transform().setLocalPosition(
            {(lo.x + hi.x) / 2, lo.y - kThickness - kBelow - kDepth / 2, (lo.z + hi.z) / 2});
        // Half the road's width plus 30 m is added on every side, to catch a bike that leaves the
        // outermost stretch at speed.
        trigger<BoxCollider>(o)->size = {hi.x - lo.x + d_.width + 2 * kMargin, kDepth,
                                         hi.z - lo.z + d_.width + 2 * kMargin};
        o->setActive(true);
    }

    void buildWaypoints() {
        const float end = frames_.back().s;
        // Rounded up, with the last waypoint pulled back to the end: 101 m gives 52 waypoints, the
        // last two at 100 and 101. The final spacing can therefore be under 2 m.
        const int n = int(std::ceil(end / kWaypointSpacing));
        for (int i = 0; i <= n; ++i) {
            const float s = std::min(end, float(i) * kWaypointSpacing);
            const Frame f = frameAt(frames_, s);
            TrackWaypoint w;
            w.position = f.pos;
            // The slope is rise per flat metre, so it is added to the level heading before
            // normalising: 0.75 gives 0.8 ahead and 0.6 up.
            w.forward = normalize(flatForward(f.heading) + Vec3{0, f.slope, 0});
            w.distance = s;
            w.road = f.road;
            if (f.segment < int(d_.segments.size())) {
                const TrackSegment& seg = d_.segments[size_t(f.segment)];
                // From v² / r = grip: a radius of 28 m allows sqrt(7 * 28) = 14 m/s. Outside
                // curves the limit keeps its huge default.
                if (seg.type == SegmentType::Curve)
                    w.speedLimit = std::sqrt(kCornerGrip * seg.radius);
            }
            layout_.waypoints.push_back(w);
        }
        // Starts at 1 because markRunUp() reads the segment before the gap. It comes after the
        // loop above, since it edits waypoints that must already be there.
        for (size_t i = 1; i < d_.segments.size(); ++i)
            if (d_.segments[i].type == SegmentType::Gap) markRunUp(i);
    }

    // How far past a gap the road runs on in the take-off's direction: straight on, and into a
    // bend only as far as it stays within the road.
    float landingRoom(size_t gap) const {
        float room = 0;
        for (size_t i = gap + 1; i < d_.segments.size() && room < kMostLandingRoom; ++i) {
            const TrackSegment& s = d_.segments[i];
            if (s.type == SegmentType::Gap) break;
            if (s.type == SegmentType::Curve) {
                // Going straight on for x metres drifts x² / (2r) sideways from the bend's line,
                // solved here for x. The drift allowed is half the road less 1 m, but at least 0.5
                // m: radius 50 on an 8 m road allows 3 m, so 17.3 m of room.
                room += std::sqrt(2 * s.radius * std::max(0.5f, d_.width / 2 - 1));
                break;
            }
            room += s.length;
        }
        // The last segment added may overshoot the cap. With another gap, or nothing, straight
        // after this one the room is 0, and kLandingMargin alone sets the aim.
        return std::min(room, kMostLandingRoom);
    }

    // The speeds that clear a gap without flying past its landing, on the take-off and on the
    // run-up to it, where the climb still to come costs speed.
    void markRunUp(size_t gap) {
        const TrackSegment& g = d_.segments[gap];
        const TrackSegment& before = d_.segments[gap - 1];
        // Twice the ramp's mean slope, which is the lip's slope on a ramp that starts level and
        // steepens evenly: 2 m of rise over 10 m gives 0.4. Other segments count as flat.
        const float slope = before.type == SegmentType::Ramp ? 2 * before.rise / before.length : 0;
        // jumpSpeed() takes how far the landing lies below the take-off, so a gap that rises by 1
        // m has a drop of -1.
        const float drop = -g.rise;
        // When no speed is found for the jump, kFastestJump stands in.
        const float least = jumpSpeed(slope, g.length, drop, kLandingMargin).value_or(kFastestJump);
        // Aims at 70% of the landing room, leaving the rest as reserve: 30 m of room means 21 m
        // past the edge, if that exceeds kLandingMargin. The outer max keeps the range from
        // turning upside down.
        const float most = std::max(
            least,
            jumpSpeed(slope, g.length, drop, std::max(kLandingMargin, 0.7f * landingRoom(gap)))
                .value_or(kFastestJump));
        const float lip = starts_[gap];
        const float lipHeight = frameAt(frames_, lip).pos.y;
        for (TrackWaypoint& w : layout_.waypoints) {
            // For a lip at 200 m this keeps the waypoints from 140 to 200 m, both ends included.
            if (w.distance < lip - kRunUp || w.distance > lip) continue;
            // Waypoints above the lip count as no climb, so a descent to the take-off does not
            // lower the speed asked for.
            const float climb = std::max(0.0f, lipHeight - w.position.y);
            // Energy balance, v² = lip² + 2gh: 15 m/s at the lip with 2 m still to climb asks for
            // about 16.3 m/s here. Where the run-ups of two gaps overlap, max and min keep the
            // stricter bound of each.
            w.minSpeed = std::max(w.minSpeed, std::sqrt(least * least + 2 * kGravity * climb));
            w.maxSpeed = std::min(w.maxSpeed, std::sqrt(most * most + 2 * kGravity * climb));
        }
    }

    GameObject& root_;
    const TrackDescription& d_;
    std::vector<Frame> frames_;
    std::vector<float> starts_;  // where each segment begins; the last is the run-out's
    std::map<std::string, int> counts_;
    TrackLayout layout_;
};

}  // namespace

// The Builder lives only for this statement, so its references to root and d need to hold no
// longer than the call.
TrackLayout buildTrackObjects(GameObject& root, const TrackDescription& d) {
    return Builder(root, d).build();
}

}  // namespace zb

#pragma once
// A soft, blue-grey disc on the ground under its object: the shadow of a vehicle or of tall
// scenery, drawn by the windowed renderer only (headless runs carry it as data and pay nothing).
//
//   { "type": "BlobShadow", "size": [2.5, 2.5] }                         a tree, at its foot
//   { "type": "BlobShadow", "size": [0.9, 2.2], "followGround": true }   a bike, on the road below
//
// A shadow that follows the ground lies where a ray straight down from its object meets solid
// ground, tilted with it; it fades and spreads as its object rises, and is gone past `reach`.
// One that does not lies flat at its object's own position: for things that stand on the ground
// and never move, which then cost no ray at all.

#include <functional>
#include <optional>

#include "platform/engine/object.hpp"

namespace zb {

class BlobShadow : public Component {
    ZB_COMPONENT(BlobShadow)
public:
    Vec2 size{1, 1};            // m across (the object's x) and along (its z), before its scale
    float opacity = 0.35f;      // at the darkest, in the middle
    bool followGround = false;  // find the ground below every frame; off: at the object's foot
    float reach = 6;            // m above the ground past which a following shadow is gone

    static void reflect(TypeBuilder<BlobShadow>& t);
};

struct GroundHit {
    Vec3 point;
    Vec3 normal{0, 1, 0};
};

// The solid ground first met on the way from `from` to `to`, leaving out the caster itself;
// the windowed program sets one from the physics, so the renderer never reaches the physics.
using GroundProbe = std::function<std::optional<GroundHit>(const GameObject& caster, Vec3 from, Vec3 to)>;

// Where a shadow is drawn: a disc round `centre` spanning `across` and `along` (half extents,
// in the world, both in the ground's plane).
struct BlobPlacement {
    Vec3 centre;
    Vec3 across, along;
    float opacity = 0;
};

// How far above the caster's position a following shadow's ray starts (a wheel may sit a little
// below it) and how high above the ground the disc is lifted, so it never fights the ground.
constexpr float kBlobProbeAbove = 0.5f;
constexpr float kBlobLift = 0.03f;

// The placement of `shadow` for a caster at `position`, turned by `rotation` and scaled by
// `scale`, over `ground` (what the probe found; ignored unless the shadow follows the ground).
// Nothing when a following shadow has no ground within reach, or would not show.
std::optional<BlobPlacement> placeBlobShadow(const BlobShadow& shadow, Vec3 position, Quat rotation,
                                             Vec3 scale, const std::optional<GroundHit>& ground);

}  // namespace zb

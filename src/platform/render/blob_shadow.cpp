/*
 * Turns a caster's pose and an optional ground hit into the disc to draw, or into nothing when no
 * shadow would show. Height above the ground sets fade and spread, the ground's normal sets the
 * tilt, and the caster's heading turns the disc within that plane.
 */
#include "platform/render/blob_shadow.hpp"

#include <algorithm>
#include <cmath>
#include "platform/engine/reflection.hpp"

namespace zb {

void BlobShadow::reflect(TypeBuilder<BlobShadow>& t) {
    t.field("size", &BlobShadow::size);
    t.field("opacity", &BlobShadow::opacity);
    t.field("followGround", &BlobShadow::followGround);
    t.field("reach", &BlobShadow::reach);
}

std::optional<BlobPlacement> placeBlobShadow(const BlobShadow& shadow, Vec3 position, Quat rotation,
                                             Vec3 scale, const std::optional<GroundHit>& ground) {
    float opacity = std::clamp(shadow.opacity, 0.0f, 1.0f);
    Vec3 up{0, 1, 0}, centre = position;
    float spread = 1;
    if (shadow.followGround) {
        // Written as a negation so a NaN reach is refused too; the division below needs a positive
        // one.
        if (!ground || !(shadow.reach > 0)) return std::nullopt;
        float height = position.y - ground->point.y;
        if (height > shadow.reach) return std::nullopt;
        // A caster in the air casts a lighter, wider shadow, gone by the time it is `reach` up.
        float rise = std::clamp(height / shadow.reach, 0.0f, 1.0f);
        // With reach 6 and height 3, rise is 0.5: opacity 0.35 falls to 0.0875 and spread becomes
        // 1.3.
        opacity *= (1 - rise) * (1 - rise);
        spread = 1 + 0.6f * rise;
        if (length(ground->normal) > 1e-4f) up = normalize(ground->normal);
        if (up.y < 0) up = up * -1.0f;
        centre = ground->point;
    }
    if (opacity < 0.004f) return std::nullopt;
    // The caster's forward laid into the ground's plane; straight up or down, its up instead.
    Vec3 forward = rotation * Vec3{0, 0, 1};
    Vec3 along = forward - up * dot(forward, up);
    if (length(along) < 1e-3f) {
        Vec3 top = rotation * Vec3{0, 1, 0};
        along = top - up * dot(top, up);
    }
    along = length(along) < 1e-3f ? normalize(cross(Vec3{1, 0, 0}, up)) : normalize(along);
    Vec3 across = normalize(cross(up, along));
    float halfAcross = 0.5f * std::fabs(shadow.size.x * scale.x) * spread;
    float halfAlong = 0.5f * std::fabs(shadow.size.y * scale.z) * spread;
    if (!(halfAcross > 0) || !(halfAlong > 0)) return std::nullopt;
    return BlobPlacement{centre + up * kBlobLift, across * halfAcross, along * halfAlong, opacity};
}

}  // namespace zb

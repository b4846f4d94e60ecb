/*
 * Shows a stored ride as a moving, see-through copy of a vehicle. spawnGhost() copies the visible
 * meshes under a new object and hands the ride to its GhostRider; setRide() unpacks the poses,
 * onUpdate() advances raceTime while the clock runs, and place() sets the object between two
 * poses. at_, turn_ and along_ hold one entry per pose and must stay the same length, as place()
 * uses one index for all three.
 */
#include "replay/ghost_rider.hpp"

#include "gameplay/game_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/time.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace zb {

void GhostRider::reflect(TypeBuilder<GhostRider>& t) {
    t.field("distance", &GhostRider::distance);
    t.field("raceTime", &GhostRider::raceTime);
    t.field("finished", &GhostRider::finished);
    t.field("finishTime", &GhostRider::finishTime);
}

void GhostRider::setRide(const Ride& ride) {
    at_.clear();
    turn_.clear();
    along_.clear();
    for (const RidePose& p : ride.poses) {
        at_.push_back(Vec3{float(p.cm[0]), float(p.cm[1]), float(p.cm[2])} * 0.01f);
        Quat q{unitValue(p.rotation[0]), unitValue(p.rotation[1]), unitValue(p.rotation[2]),
               unitValue(p.rotation[3])};
        // The four parts are unpacked one by one, so together they need not have unit length.
        turn_.push_back(q.normalized());
        // Running distance in straight lines between poses: gaps of 3 m and 4 m give 0, 3, 7. The
        // position is pushed first, so the one before it is at size - 2.
        along_.push_back(along_.empty() ? 0 : along_.back() + zb::distance(at_[at_.size() - 2], at_.back()));
    }
    // Steps are sixtieths of a second: an endStep of 600 gives 10 s.
    finishTime = float(ride.result.endStep) / 60.0f;
    raceTime = 0;
    distance = 0;
    finished = false;
    place();
}

void GhostRider::place() {
    if (at_.empty()) return;
    // Time counted in poses: 2.25 is a quarter of the way from pose 2 to pose 3. Past the last
    // pose both indexes are the last one and the ghost stays there.
    const float step = raceTime * 60.0f / float(kPoseEvery);
    const size_t i = std::min(size_t(step), at_.size() - 1);
    const size_t j = std::min(i + 1, at_.size() - 1);
    const float f = j == i ? 0 : std::min(1.0f, step - float(i));
    const Vec3 p = at_[i] + (at_[j] - at_[i]) * f;
    Quat a = turn_[i], b = turn_[j];
    // The shorter way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    const Quat q = Quat{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f,
                        a.w + (b.w - a.w) * f}.normalized();
    gameObject().transform().setPositionAndRotation(p, q);
    distance = along_[i] + (along_[j] - along_[i]) * f;
    finished = raceTime >= finishTime;
}

void GhostRider::onUpdate() {
    if (finished) return;
    if (clockRuns) {
        if (!clockRuns()) return;
    } else {
        GameManager* gm = GameManager::instance;
        // The race clock: from the race's start, stopped by a pause (scaled time) and at its end.
        if (!gm || !gm->isGameStarted || gm->isGamePaused) return;
    }
    raceTime += engine().time().deltaTime;
    place();
}

GameObject* spawnGhost(GameObject& race, const GameObject& vehicle, const Ride& ride) {
    if (ride.poses.empty() || !race.scene()) return nullptr;
    GameObject* ghost = race.scene()->createObject("Ghost");
    const Transform& root = vehicle.transform();
    // Parts hang directly under the ghost, so each is placed relative to the vehicle's root,
    // whatever its depth there.
    const Quat toLocal = root.rotation().inverse();
    for (MeshRenderer* r : vehicle.getComponentsInChildren<MeshRenderer>(true)) {
        if (!r->visible) continue;
        GameObject* part = race.scene()->createObject(r->gameObject().name(), ghost);
        const Transform& t = r->gameObject().transform();
        part->transform().setLocalPosition(toLocal * (t.position() - root.position()));
        part->transform().setLocalRotation(toLocal * t.rotation());
        part->transform().setLocalScale(t.localScale());
        auto* copy = part->addComponent<MeshRenderer>();
        // What a clone copies: the reflected fields (the shape a primitive is drawn from among
        // them), then the generated mesh.
        r->type().forEachField([&](const FieldInfo& f) {
            if (!f.isStatic && !f.readOnly && f.get && f.set) f.set(copy, f.get(r));
        });
        copy->cloneFrom(*r);
        // See-through, and halfway to a light sky blue, which stands out on every road: the
        // ghost is drawn after every solid thing and never hides the player's bike.
        copy->color.a = GhostRider::kAlpha;
        // Tinted after the copying, which would otherwise overwrite it. A red of 0.15 becomes
        // 0.35.
        copy->color.r = 0.5f * (0.55f + copy->color.r);
        copy->color.g = 0.5f * (0.9f + copy->color.g);
        copy->color.b = 0.5f * (1.0f + copy->color.b);
    }
    ghost->addComponent<GhostRider>()->setRide(ride);
    return ghost;
}

}  // namespace zb

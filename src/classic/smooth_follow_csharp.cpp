/*
 * Picks one vehicle at start and follows it every late update. The distance and height are read
 * afresh for each step, so a change from outside takes effect at the next one.
 */
#include "classic/smooth_follow_csharp.hpp"

#include "classic/classic_support.hpp"
#include "classic/follow_step.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"

namespace zb {

void SmoothFollowCSharp::reflect(TypeBuilder<SmoothFollowCSharp>& t) {
    t.field("target", &SmoothFollowCSharp::target);
    t.field("distance", &SmoothFollowCSharp::distance);
    t.field("height", &SmoothFollowCSharp::height);
    t.field("heightDamping", &SmoothFollowCSharp::heightDamping);
    t.field("rotationDamping", &SmoothFollowCSharp::rotationDamping);
    t.field("vehicles", &SmoothFollowCSharp::vehicles);
    t.op("ResetCar1", &SmoothFollowCSharp::ResetCar1);
}

void SmoothFollowCSharp::onStart() {
    size_t i = size_t(classic::vehicleIndex(*this, vehicles.size()));
    // An index past the list leaves the target empty, which onLateUpdate() and ResetCar1() take as
    // nothing to do.
    target = i < vehicles.size() ? vehicles[i] : Ref<GameObject>();
}

void SmoothFollowCSharp::onLateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    classic::followStep(transform(), t->transform(),
                        {distance, height, heightDamping, rotationDamping},
                        engine().time().deltaTime);
}

// Moves the camera, not the vehicle, to 3 units above the target and keeps its rotation; the next
// late update follows on from there.
void SmoothFollowCSharp::ResetCar1() {
    if (GameObject* t = target.get())
        transform().setPosition(t->transform().position() + Vec3{0, 3, 0});
}

}  // namespace zb

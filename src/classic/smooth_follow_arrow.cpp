/*
 * Makes its object follow one entry of cameraTargets. SwitchTarget() chooses the entry, onStart()
 * takes the first, and onLateUpdate() hands both transforms and the four follow settings to
 * classic::followStep().
 */
#include "classic/smooth_follow_arrow.hpp"

#include "classic/follow_step.hpp"
#include "platform/engine/log.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void SmoothFollowArrow::reflect(TypeBuilder<SmoothFollowArrow>& t) {
    t.field("target", &SmoothFollowArrow::target);
    t.field("distance", &SmoothFollowArrow::distance);
    t.field("height", &SmoothFollowArrow::height);
    t.field("heightDamping", &SmoothFollowArrow::heightDamping);
    t.field("rotationDamping", &SmoothFollowArrow::rotationDamping);
    t.field("cameraTargets", &SmoothFollowArrow::cameraTargets);
    t.field("CameraTarget", &SmoothFollowArrow::CameraTarget);
    t.op("SwitchTarget", &SmoothFollowArrow::SwitchTarget);
}

void SmoothFollowArrow::onStart() {
    // Replaces a target set beforehand, unless the list is empty: then the error is logged and
    // that target stays.
    SwitchTarget(1);
}

void SmoothFollowArrow::SwitchTarget(int id) {
    // The test for id below 1 comes first, so the cast never sees a negative number. With three
    // targets, 3 picks cameraTargets[2], while 0 and 4 are refused and the current target is kept.
    if (id < 1 || size_t(id) > cameraTargets.size()) {
        engine().log().error(describe(*this) + ": no camera target " + std::to_string(id) +
                             " (it has " + std::to_string(cameraTargets.size()) + ")");
        return;
    }
    CameraTarget = cameraTargets[size_t(id - 1)];
    target = CameraTarget;
}

void SmoothFollowArrow::onLateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    classic::followStep(transform(), t->transform(),
                        {distance, height, heightDamping, rotationDamping},
                        engine().time().deltaTime);
}

}  // namespace zb

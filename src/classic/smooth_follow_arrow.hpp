#pragma once
// A follower of one of several listed targets (numbered from 1), by the follow rule of the
// classic cameras (classic/follow_step.hpp).

#include <vector>

#include "platform/engine/object.hpp"

namespace zb {

class SmoothFollowArrow : public Component {
    ZB_COMPONENT(SmoothFollowArrow)
public:
    Ref<GameObject> target;
    float distance = 6;
    float height = 1.5f;
    float heightDamping = 2;
    float rotationDamping = 3;
    std::vector<Ref<GameObject>> cameraTargets;
    Ref<GameObject> CameraTarget;

    static void reflect(TypeBuilder<SmoothFollowArrow>& t);

    void onStart() override;
    void onLateUpdate() override;
    void SwitchTarget(int id);
};

}  // namespace zb

#pragma once
// The outside camera of the classic levels: follows the chosen vehicle from behind and above
// (classic/follow_step.hpp). The HUD sets its distance and height for its near and high views.

#include <vector>

#include "platform/engine/object.hpp"

namespace zb {

class SmoothFollowCSharp : public Component {
    ZB_COMPONENT(SmoothFollowCSharp)
public:
    Ref<GameObject> target;
    float distance = 6;
    float height = 1.5f;
    float heightDamping = 2;
    float rotationDamping = 3;
    std::vector<Ref<GameObject>> vehicles;  // index = vehicle number − 1

    static void reflect(TypeBuilder<SmoothFollowCSharp>& t);

    void onStart() override;
    // After every update and routine that may move the vehicle this frame (the HUD's reset, the
    // finish), as the live bike camera does, so the view never shows the vehicle a step behind.
    void onLateUpdate() override;
    void ResetCar1();
};

}  // namespace zb

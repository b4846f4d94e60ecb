#pragma once
// Keeps its object turned towards the level's finish (the first object tagged "EndPoint").

#include "platform/engine/object.hpp"

namespace zb {

class FollowTarget : public Component {
    ZB_COMPONENT(FollowTarget)
public:
    Ref<GameObject> target;

    static void reflect(TypeBuilder<FollowTarget>& t);

    void onStart() override;
    void onUpdate() override;
};

}  // namespace zb

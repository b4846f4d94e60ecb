#pragma once
// A guide point across the road: whatever passes through it counts one more pass in the progress
// store ("NextTarget") and the point disappears.

#include "platform/engine/object.hpp"

namespace zb {

class NextPosition : public Component {
    ZB_COMPONENT(NextPosition)
public:
    static void reflect(TypeBuilder<NextPosition>& t);
    void onTriggerEnter(GameObject& other) override;
};

}  // namespace zb

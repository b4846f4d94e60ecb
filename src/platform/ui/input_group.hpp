#pragma once
// A group setting over a subtree: fade it, make it non-interactable, or let touches pass
// through it to whatever lies beneath. Groups combine down the hierarchy (alpha multiplies, the
// flags must all allow) until one that ignores its parents; a disabled InputGroup has no effect.

#include "platform/engine/object.hpp"

namespace zb {

class InputGroup : public Component {
    ZB_COMPONENT(InputGroup)
public:
    float alpha = 1;
    bool interactable = true;    // false: widgets below take no clicks
    bool blocksRaycasts = true;  // false: the subtree takes no touches; they reach what is beneath
    bool ignoreParentGroups = false;

    static void reflect(TypeBuilder<InputGroup>& t);
};

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    const GameObject* blockedBy = nullptr;   // the group that switched raycasts off
    const GameObject* disabledBy = nullptr;  // the group that switched interaction off
};

// The state the object's own groups give it, over its parent's state.
GroupState applyGroups(const GroupState& parent, const GameObject& obj);
// The combined state of every group at and above the object.
GroupState groupStateOf(const GameObject& obj);

}  // namespace zb

/*
 * Works out how input groups affect an object by folding their state from the root down:
 * applyGroups adds one object's enabled groups to its parent's state, and groupStateOf repeats
 * that along the chain.
 */
#include "platform/ui/input_group.hpp"
#include "platform/engine/reflection.hpp"

#include <vector>

namespace zb {

void InputGroup::reflect(TypeBuilder<InputGroup>& t) {
    t.field("alpha", &InputGroup::alpha);
    t.field("interactable", &InputGroup::interactable);
    t.field("blocksRaycasts", &InputGroup::blocksRaycasts);
    t.field("ignoreParentGroups", &InputGroup::ignoreParentGroups);
}

GroupState applyGroups(const GroupState& parent, const GameObject& obj) {
    GroupState s = parent;
    // Resets get their own pass, so an ignoring group drops only inherited state, not what another
    // group on this object adds.
    for (auto& c : obj.components()) {
        auto* g = dynamic_cast<const InputGroup*>(c.get());
        if (!g || !g->enabled()) continue;
        if (g->ignoreParentGroups) s = GroupState{};
    }
    for (auto& c : obj.components()) {
        auto* g = dynamic_cast<const InputGroup*>(c.get());
        if (!g || !g->enabled()) continue;
        // Alphas multiply: 0.5 inside 0.5 gives 0.25.
        s.alpha *= g->alpha;
        // Only the first object to switch this off is recorded, the one nearest the root since the
        // last reset.
        if (!g->interactable && s.interactable) {
            s.interactable = false;
            s.disabledBy = &obj;
        }
        if (!g->blocksRaycasts && s.blocksRaycasts) {
            s.blocksRaycasts = false;
            s.blockedBy = &obj;
        }
    }
    return s;
}

GroupState groupStateOf(const GameObject& obj) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &obj; o; o = o->parent()) chain.push_back(o);
    GroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = applyGroups(s, **it);
    return s;
}

}  // namespace zb

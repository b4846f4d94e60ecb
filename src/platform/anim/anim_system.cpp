/*
 * Keeps the list of enabled animated components and moves each one on in the animate phase. An
 * entry pairs a reference to the owner with a plain pointer to its Animated side, so that pointer
 * is used only after the reference has tested true.
 */
#include "platform/anim/anim_system.hpp"

#include <algorithm>

#include "platform/anim/animator.hpp"
#include "platform/anim/timeline.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

AnimSystem::AnimSystem(Engine& engine) : engine_(engine) {
    engine.addSystem(*this);
    for (Component* c : engine.findAll(typeInfoOf<Animator>()))
        if (c->isActiveAndEnabled()) add(*c, *static_cast<Animator*>(c));
    for (Component* c : engine.findAll(typeInfoOf<Timeline>()))
        if (c->isActiveAndEnabled()) add(*c, *static_cast<Timeline*>(c));
}

AnimSystem::~AnimSystem() {
    engine_.removeSystem(*this);
}

void AnimSystem::add(Component& owner, Animated& animated) {
    for (auto& e : entries_)
        if (e.owner.get() == &owner) return;
    entries_.push_back({refTo(&owner), &animated});
}

void AnimSystem::remove(const Component& owner) {
    // Only blanks the entry: erasing it would shift the list under animate()'s index loop when a
    // component is disabled mid-frame.
    for (auto& e : entries_)
        if (e.owner.get() == &owner) e.owner = {};
}

void AnimSystem::animate(Engine& engine) {
    // Players added while this runs wait for the next frame; removed ones are swept after.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because animateFrame() can lead to add(), which may reallocate the vector.
        Entry e = entries_[i];
        if (e.owner) e.animated->animateFrame(engine.time());
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
}

void registerAnimTypes() {
    registerTypes<Animator, Timeline>();
}

}  // namespace zb

/*
 * Tallies the trigger and collision callbacks in two count lists that run parallel to tags. A tag
 * that is not listed still updates the last-seen name, and for triggers the total, but no per-tag
 * count.
 */
#include "platform/physics/trigger_probe.hpp"

#include "platform/physics/collision.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void TriggerProbe::reflect(TypeBuilder<TriggerProbe>& t) {
    t.field("tags", &TriggerProbe::tags);
    t.field("entered", &TriggerProbe::entered);
    t.field("touched", &TriggerProbe::touched);
    t.field("totalEntered", &TriggerProbe::totalEntered);
    t.field("lastEntered", &TriggerProbe::lastEntered);
    t.field("lastTouched", &TriggerProbe::lastTouched);
    t.op("Clear", &TriggerProbe::Clear);
}

void TriggerProbe::fit() {
    entered.resize(tags.size());
    touched.resize(tags.size());
}

// Fits the lists before taking an address, since tags may have changed since the last call and a
// resize can move the counts. If a tag is listed twice, only its first entry counts.
int* TriggerProbe::slot(std::vector<int>& counts, const std::string& tag) {
    fit();
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i] == tag) return &counts[i];
    return nullptr;
}

void TriggerProbe::Clear() {
    entered.assign(tags.size(), 0);
    touched.assign(tags.size(), 0);
    totalEntered = 0;
    lastEntered.clear();
    lastTouched.clear();
}

void TriggerProbe::onTriggerEnter(GameObject& other) {
    ++totalEntered;
    lastEntered = other.tag();
    if (int* n = slot(entered, other.tag())) ++*n;
}

void TriggerProbe::onCollisionBegin(const Collision& collision) {
    lastTouched = collision.gameObject->tag();
    if (int* n = slot(touched, lastTouched)) ++*n;
}

}  // namespace zb

#pragma once
// On the classic bike: turns its guide arrow (first child) towards the level's finish, and
// decides how the level ends at the finish and at the crash volumes. Reaching the finish with
// enough points stops the bike, swaps the riding camera for the finish view (second child, which
// then turns) and completes the level two seconds later; too few points, or a crash volume,
// ends the level as a crash at once.

#include "platform/engine/object.hpp"

namespace zb {

class LookAtCheckPoint : public Component {
    ZB_COMPONENT(LookAtCheckPoint)
public:
    bool isGameCompleted = false;
    float lerpSpeed = 100;  // degrees per second of the finish view

    static constexpr float kFinishViewSeconds = 2;

    static void reflect(TypeBuilder<LookAtCheckPoint>& t);

    void onUpdate() override;
    void onTriggerEnter(GameObject& other) override;

private:
    void crash(const char* line);
    void finish();
    Routine completeAfterFinishView();
};

}  // namespace zb

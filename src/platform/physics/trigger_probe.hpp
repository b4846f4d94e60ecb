#pragma once
// A level maker's tool: counts, by tag, the trigger volumes its object enters and the objects it
// collides with, so a flow script can check a track without the game's own handlers:
//
//   { "type": "TriggerProbe", "tags": ["EndPoint", "GameOver", "Checkpoint"] }
//   expect-field TriggerProbe.entered[0] == 1
//
// It changes nothing in the scene.

#include <string>
#include <vector>

#include "platform/engine/object.hpp"

namespace zb {

class TriggerProbe : public Component {
    ZB_COMPONENT(TriggerProbe)
public:
    std::vector<std::string> tags;  // what to count, in this order
    std::vector<int> entered;       // trigger volumes entered, one count per tag
    std::vector<int> touched;       // collisions begun, one count per tag
    int totalEntered = 0;           // every trigger entered, whatever its tag
    std::string lastEntered;        // tag of the last trigger entered
    std::string lastTouched;        // tag of the last object collided with

    static void reflect(TypeBuilder<TriggerProbe>& t);

    void Clear();

    void onCreate() override { fit(); }
    void onTriggerEnter(GameObject& other) override;
    void onCollisionBegin(const Collision& collision) override;

private:
    void fit();
    int* slot(std::vector<int>& counts, const std::string& tag);
};

}  // namespace zb

#pragma once
// Hands the player's riding controls (keys, gamepad, touch, the on-screen ride buttons and the
// automation's hold/press/release) to the active bike: every frame, before physics, it fills
// that bike's input record, and Reset resets it (BikeController::reset). A bike the autopilot
// rides is left to it.
// Add it to the engine after the Controls it reads.

#include "platform/engine/system.hpp"

namespace zb {

class Controls;

class PlayerRiding : public System {
public:
    explicit PlayerRiding(Controls& controls) : controls_(controls) {}
    void input(Engine& engine) override;

private:
    Controls& controls_;
};

}  // namespace zb

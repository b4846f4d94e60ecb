#pragma once
// Moves every enabled animator and timeline on, in the animate phase of the frame. Constructing
// it adds it to the engine (the engine must outlive it); components that are already enabled
// are picked up.
//
// A player started during a frame writes its first pose (time 0) in that frame's animate phase
// and moves on from the next frame, so it runs in step with delayed calls scheduled alongside.

#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/system.hpp"

namespace zb {

struct Time;

// A component the animation system moves on every frame.
class Animated {
  public:
    virtual void animateFrame(const Time& time) = 0;

  protected:
    ~Animated() = default;
};

class AnimSystem : public System {
  public:
    explicit AnimSystem(Engine& engine);
    ~AnimSystem() override;
    AnimSystem(const AnimSystem&) = delete;
    AnimSystem& operator=(const AnimSystem&) = delete;

    void add(Component& owner, Animated& animated);
    void remove(const Component& owner);

    void animate(Engine& engine) override;

  private:
    struct Entry {
        Ref<Component> owner;
        Animated* animated;
    };
    Engine& engine_;
    std::vector<Entry> entries_;
};

void registerAnimTypes();

}  // namespace zb

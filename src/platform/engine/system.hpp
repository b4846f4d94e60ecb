#pragma once
// A platform module that takes part in the frame (physics, UI, audio, tweens, rendering...).
// Added to the engine with Engine::addSystem; the engine does not own it.

namespace zb {

class Engine;
class Scene;

class System {
public:
    virtual ~System() = default;
    virtual void input(Engine&) {}
    virtual void physics(Engine&) {}      // once per frame; steps fixed time itself
    virtual void animate(Engine&) {}      // tweens, animators, particles
    virtual void render(Engine&) {}
    virtual void sceneUnloading(Engine&, Scene&) {}
};

}  // namespace zb

/*
 * Starts asynchronous scene loads and reports their progress from a routine of the component that
 * asked. Both loadScene overloads pass the engine's load to started(), which runs follow() on the
 * owner; loadSceneAfter waits first and then takes the same path, but hands no load back to its
 * caller.
 */
#include "shared/scene_loading.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/routine.hpp"
#include "platform/ui/slider.hpp"

namespace zb::loading {

namespace {

// Both parameters are taken by value because the routine runs on after the call that started it
// has returned; a reference could dangle by the next frame.
Routine follow(std::shared_ptr<SceneLoad> load, ShowProgress show) {
    while (!load->isDone && !load->failed) {
        if (show) show(load->progress);
        co_await NextFrame{};
    }
}

Routine waitThenLoad(Component* owner, float seconds, std::string scene, ShowProgress show) {
    co_await WaitSeconds{seconds};
    // The routine ends with its component, so the owner is still there when it resumes.
    loadScene(*owner, scene, std::move(show));
}

std::shared_ptr<SceneLoad> started(Component& owner, std::shared_ptr<SceneLoad> load,
                                   ShowProgress show) {
    if (!load->failed) owner.startRoutine(follow(load, std::move(show)));
    return load;
}

}  // namespace

std::shared_ptr<SceneLoad> loadScene(Component& owner, std::string_view scene, ShowProgress show) {
    return started(owner, owner.engine().loadSceneAsync(scene), std::move(show));
}

std::shared_ptr<SceneLoad> loadScene(Component& owner, int buildIndex, ShowProgress show) {
    return started(owner, owner.engine().loadSceneAsync(buildIndex), std::move(show));
}

void loadSceneAfter(Component& owner, float seconds, std::string scene, ShowProgress show) {
    owner.startRoutine(waitThenLoad(&owner, seconds, std::move(scene), std::move(show)));
}

ShowProgress percentBar(const Ref<Slider>& bar) {
    // The callback holds its own copy of the Ref and resolves it on each call. A progress of 0.5
    // puts the bar at 50.
    return [bar](float progress) {
        if (Slider* s = bar.get()) s->setValue(progress * 100);
    };
}

}  // namespace zb::loading

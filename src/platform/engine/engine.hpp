#pragma once
// The engine context: time, scenes, lookups, templates, delayed calls, routines and every
// service. Components reach all of it through Component::engine().
//
// Frame order: input and UI clicks; pending scene activation; physics in fixed steps; start
// steps; update steps; due delayed calls and routines; late-update steps; tweens, animators,
// particles; actions queued on the main-thread queue during the previous frame; render;
// deferred destroys.
//
// Only the engine's own API: what it hands out (objects, scenes, time, routines, services,
// systems) has its own header, included where it is used, so a change to one of them rebuilds
// its users only. Engine::forEachObject is in object_walk.hpp, findFirst<T> needs reflection.hpp.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/ref.hpp"

namespace zb {

class Log;
class Prefs;
class Analytics;
class Notifications;
class Toast;
class Links;
class Screen;
class QuitRequest;
class Clock;
class Resources;
class Scene;
class GameObject;
class Component;
class Routines;
class System;
struct Services;
struct Time;
struct TypeInfo;
struct Value;
struct Vec3;
struct Quat;
template <class T>
const TypeInfo& typeInfoOf();  // reflection.hpp

struct SceneEntry {
    std::string name;
    std::filesystem::path file;
};

// A background scene load. Progress rises to 0.9 while loading and reaches 1 on activation.
struct SceneLoad {
    std::string name;
    int buildIndex = -1;
    float progress = 0;
    bool isDone = false;
    bool failed = false;
    bool allowSceneActivation = true;
};

// Actions run on the main thread in the frame after they were queued (ad callbacks).
class MainThreadQueue {
public:
    void post(std::function<void()> action) { queued_.push_back(std::move(action)); }
    void run();  // runs what was queued before this frame began
    void beginFrame() { ready_.swap(queued_); }

private:
    std::vector<std::function<void()>> queued_, ready_;
};

class Engine {
public:
    Engine(Log& log, Services services, std::filesystem::path assetsDir);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() const { return log_; }
    Prefs& prefs() const;
    Analytics& analytics() const;
    Notifications& notifications() const;
    Toast& toast() const;
    Links& links() const;
    Screen& screen() const;
    QuitRequest& quit() const;
    Clock& clock() const;
    const Services& services() const { return *services_; }
    const std::filesystem::path& assetsDir() const { return assets_; }

    Time& time() { return *time_; }
    const Time& time() const { return *time_; }
    void setTimeScale(float s);
    float timeScale() const;

    // Systems take part in the frame in the order added; the engine does not own them.
    void addSystem(System& s) { systems_.push_back(&s); }
    void removeSystem(System& s);
    template <class S>
    S* system() const {
        for (auto* s : systems_)
            if (auto* p = dynamic_cast<S*>(s)) return p;
        return nullptr;
    }

    void frame(float unscaledDelta);

    // ---- scenes
    // Reads assets/scenes/index.json; false with an error line when it is unusable.
    bool loadSceneIndex();
    const std::vector<SceneEntry>& sceneIndex() const { return index_; }
    int buildIndexOf(std::string_view name) const;
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    bool loading() const { return !loads_.empty(); }  // a background load is under way
    // A background load activated its scene during this frame.
    bool sceneActivatedThisFrame() const;
    // Loads and activates at once (start-up, tests); false with an error line on failure.
    bool loadScene(std::string_view name);
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    int activeSceneBuildIndex() const;
    // A scene not listed in the index (tests, tools): the given scene becomes active.
    Scene& createScene(std::string name);
    // Unloads every scene, persistent objects and templates included (shutting down).
    void unloadAll();
    // Keeps a root object through scene loads.
    void markPersistent(GameObject& obj);

    // ---- lookups over the loaded scenes (persistent objects first)
    GameObject* find(std::string_view name) const;  // active objects only
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* findPath(std::string_view path) const;  // "/Root/Child", active or not
    // Active objects first; with includeInactive, an inactive one when no active one has it.
    Component* findFirst(const TypeInfo& type, bool includeInactive = false) const;
    std::vector<Component*> findAll(const TypeInfo& type, bool includeInactive = false) const;
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        return static_cast<T*>(findFirst(typeInfoOf<T>(), includeInactive));
    }
    template <class F>
    void forEachObject(F&& f, bool includeInactive = true) const;

    // ---- templates: a copy of an object tree with references inside the copy remapped
    GameObject* instantiate(const GameObject& source, GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject& source, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    Resources& resources() { return *resources_; }

    Routines& routines() { return *routines_; }
    MainThreadQueue& mainThread() { return mainThread_; }

    // ---- delayed calls by operation name (scaled time), with packed arguments (see OpInfo)
    void invoke(Component& target, std::string_view operation, float delay, Value args);
    void invoke(Component& target, std::string_view operation, float delay);
    void cancelInvokes(const Component& target);
    // Unscaled seconds until the first delayed call or timed routine wait is due (nullopt for
    // none): when a screen at rest must look again.
    std::optional<double> secondsToNextTimer() const;
    bool isInvoking(const Component& target) const;

    // ---- used by objects and components
    void componentEnabled(Component& c);
    void componentDisabled(Component& c);
    void componentDestroyed(Component& c);
    void queueDestroy(GameObject& obj);
    void queueDestroy(Component& c);
    void flushDestroys();
    size_t updateListSize() const { return updates_.size(); }

private:
    struct Delayed;  // a delayed call (engine.cpp)
    struct PendingLoad {
        std::shared_ptr<SceneLoad> load;
        std::filesystem::path file;
        int stage = 0;
        std::unique_ptr<Scene> scene;
    };

    void runStarts();
    void runUpdates(bool late);
    void runDelayedCalls();
    void advanceLoads();
    bool buildScene(PendingLoad& p);
    void activate(std::unique_ptr<Scene> scene);
    void unload(std::unique_ptr<Scene> scene);
    void runDestroySteps(GameObject& obj);
    void compactLists();
    struct Pose;
    GameObject* instantiateAt(const GameObject& source, GameObject* parent, const Pose* pose);
    std::shared_ptr<SceneLoad> startLoad(int buildIndex, std::string_view asked);

    Log& log_;
    std::unique_ptr<Services> services_;
    std::filesystem::path assets_;
    std::unique_ptr<Time> time_;
    std::vector<System*> systems_;
    std::vector<SceneEntry> index_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::vector<std::unique_ptr<Scene>> extraScenes_;
    std::vector<PendingLoad> loads_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Routines> routines_;
    MainThreadQueue mainThread_;
    std::vector<Delayed> delayed_;  // complete wherever Engine is made or freed (engine.cpp)
    uint64_t delayedSerial_ = 0;
    uint64_t activatedFrame_ = ~uint64_t(0);

    std::vector<Component*> pendingStarts_;
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    size_t holes_ = 0;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;

    // Lookups by type (active only, inactive too) as of a hierarchy version.
    struct TypeLookup {
        uint64_t version = 0;
        bool walked = false;
        std::vector<Component*> components;
    };
    const std::vector<Component*>& findAllCached(const TypeInfo& type, bool includeInactive) const;
    mutable std::unordered_map<const TypeInfo*, std::array<TypeLookup, 2>> byType_;
};

}  // namespace zb

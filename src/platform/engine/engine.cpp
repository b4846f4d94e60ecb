/*
 * Drives the frame and owns what it works on: scenes, update lists, delayed calls, pending loads
 * and destroy queues. Each frame sets the clocks first, then runs systems and component steps in a
 * fixed order, and frees queued objects and tidies the lists last. Components enter and leave the
 * lists through componentEnabled and componentDisabled, which leave empty entries instead of
 * shifting others, so steps may change the lists while they are walked. Scenes are built apart
 * from the running one and swapped in by activate, which first moves persistent roots out and
 * unloads the old scene.
 */
#include "platform/engine/engine.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/log.hpp"
#include "platform/engine/object_walk.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_loader.hpp"
#include "platform/engine/services.hpp"
#include "platform/engine/system.hpp"
#include "platform/engine/time.hpp"

namespace zb {

// One scheduled call. The due time is in scaled seconds; the serial grows with each call
// scheduled, settling ties between equal due times and marking which calls are too new for the
// current pass. The target is a Ref because the component may be gone before the call is due.
struct Engine::Delayed {
    Ref<Component> target;
    std::string operation;
    Value args;
    double due;
    uint64_t serial;
};

void MainThreadQueue::run() {
    auto actions = std::move(ready_);
    // Must end up empty, as beginFrame swaps this vector back into queued_ and anything left would
    // run again.
    ready_.clear();
    for (auto& a : actions) a();
}

Engine::Engine(Log& log, Services services, std::filesystem::path assetsDir)
    : log_(log),
      services_(std::make_unique<Services>(services)),
      assets_(std::move(assetsDir)),
      time_(std::make_unique<Time>()),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, this)),
      resources_(std::make_unique<Resources>(*this)),
      routines_(std::make_unique<Routines>(log)) {
    // The persistent scene is live from the start and never goes through activate, so its flag is
    // set here.
    persistent_->live_ = true;
}

Engine::~Engine() {
    unloadAll();
    // unloadAll leaves a fresh, empty persistent scene behind; it is freed here while the other
    // members still exist.
    persistent_.reset();
}

void Engine::unloadAll() {
    // Tear scenes down while the engine is whole, so disable and destroy steps can use it.
    if (active_) unload(std::move(active_));
    // The same teardown for the extra scenes, before the persistent objects go.
    for (auto& s : extraScenes_) unload(std::move(s));
    extraScenes_.clear();
    // Drops queued loads together with scenes that were built but not activated; their handles
    // never become done.
    loads_.clear();
    // The replacement is in place before the old scene's destroy steps run, so persistentScene()
    // stays valid for them.
    auto p = std::move(persistent_);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, this);
    persistent_->live_ = true;
    unload(std::move(p));
    // Reset first, so the old resources are freed before the new ones are built; assigning alone
    // would have both alive for a moment.
    resources_.reset();
    resources_ = std::make_unique<Resources>(*this);
}

// Defines one accessor per service. The service must be wired before its accessor is used; the
// assert checks this only in builds without NDEBUG.
#define ZB_SERVICE(Type, member)                                              \
    Type& Engine::member() const {                                            \
        assert(services_->member && "service " #member " is not wired");       \
        return *services_->member;                                             \
    }
ZB_SERVICE(Prefs, prefs)
ZB_SERVICE(Analytics, analytics)
ZB_SERVICE(Notifications, notifications)
ZB_SERVICE(Toast, toast)
ZB_SERVICE(Links, links)
ZB_SERVICE(Screen, screen)
ZB_SERVICE(QuitRequest, quit)
ZB_SERVICE(Clock, clock)
#undef ZB_SERVICE

void Engine::removeSystem(System& s) { std::erase(systems_, &s); }

// ---- frame ------------------------------------------------------------------------------

void Engine::frame(float unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    // A pause of 2 seconds counts as a third of a second. Both clocks add up the clamped value, so
    // unscaledTime falls behind real time after a hitch.
    if (unscaledDelta > 1.0f / 3.0f) unscaledDelta = 1.0f / 3.0f;  // a hitch is not a leap
    time_->unscaledDeltaTime = unscaledDelta;
    time_->deltaTime = unscaledDelta * time_->timeScale;
    time_->time += time_->deltaTime;
    time_->unscaledTime += unscaledDelta;
    ++time_->frameCount;
    // The routines keep their own copies of the clocks, which must be current before tick()
    // compares wake times.
    routines_->scaledTime = time_->time;
    routines_->unscaledTime = time_->unscaledTime;
    routines_->frame = time_->frameCount;
    // Taken before any system or step runs, so an action posted during this frame waits for the
    // next one.
    mainThread_.beginFrame();

    for (auto* s : systems_) s->input(*this);
    advanceLoads();
    for (auto* s : systems_) s->physics(*this);
    // After the loads, so components enabled by a scene activation get their start step before the
    // first update in the same frame.
    runStarts();
    runUpdates(false);
    runDelayedCalls();
    routines_->tick();
    runUpdates(true);
    for (auto* s : systems_) s->animate(*this);
    mainThread_.run();
    for (auto* s : systems_) s->render(*this);
    // Destroys come before compaction because they leave holes too, and by now no loop is walking
    // the update lists.
    flushDestroys();
    compactLists();
}

// Called in two rounds for a new component: first it only waits in pendingStarts_, then runStarts
// sets started_ and calls again to put it on the update lists. Each slot field holds the
// component's index in its list, so it can be taken off without a search; -1 means not listed.
void Engine::componentEnabled(Component& c) {
    c.onLists_ = true;
    if (!c.started_) {
        if (!c.pendingStart_) {
            c.pendingStart_ = true;
            c.startSlot_ = int(pendingStarts_.size());
            pendingStarts_.push_back(&c);
        }
        return;
    }
    // Only components whose step bits ask for an update are listed, and the slot check prevents a
    // second entry.
    if ((c.steps_ & kStepUpdate) && c.updateSlot_ < 0) {
        c.updateSlot_ = int(updates_.size());
        updates_.push_back(&c);
    }
    if ((c.steps_ & kStepLateUpdate) && c.lateSlot_ < 0) {
        c.lateSlot_ = int(lateUpdates_.size());
        lateUpdates_.push_back(&c);
    }
}

// Clears entries instead of erasing them: a loop may be walking the vector, and erasing would make
// the slots stored in later components wrong. Only the update lists count their holes, as
// pendingStarts_ is emptied whole after each pass.
void Engine::componentDisabled(Component& c) {
    c.onLists_ = false;
    if (c.pendingStart_) {
        c.pendingStart_ = false;
        pendingStarts_[size_t(c.startSlot_)] = nullptr;
        c.startSlot_ = -1;
    }
    if (c.updateSlot_ >= 0) {
        updates_[size_t(c.updateSlot_)] = nullptr;
        c.updateSlot_ = -1;
        ++holes_;
    }
    if (c.lateSlot_ >= 0) {
        lateUpdates_[size_t(c.lateSlot_)] = nullptr;
        c.lateSlot_ = -1;
        ++holes_;
    }
}

// Cuts every tie the engine holds to a component before it is freed: raw pointers in the lists,
// routines and delayed calls. It runs no disable step; callers that need one deactivate first.
void Engine::componentDestroyed(Component& c) {
    if (c.onLists_ || c.pendingStart_ || c.updateSlot_ >= 0 || c.lateSlot_ >= 0)
        componentDisabled(c);
    routines_->stopAllOf(c);
    cancelInvokes(c);
}

void Engine::runStarts() {
    // Walked in place, so a start step that disables or deactivates a component still waiting
    // here clears its entry; components enabled meanwhile are appended and start in this pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        // The entry is emptied before the step runs, so from here the component is reached only
        // through the update lists.
        Component* c = std::exchange(pendingStarts_[i], nullptr);
        if (!c) continue;
        c->pendingStart_ = false;
        c->startSlot_ = -1;
        // Must be set before componentEnabled, which would otherwise queue the component for
        // another start.
        c->started_ = true;
        componentEnabled(*c);  // on the update lists before onStart, which may disable it
        c->onStart();
    }
    pendingStarts_.clear();
}

void Engine::runUpdates(bool late) {
    auto& list = late ? lateUpdates_ : updates_;
    // Components added during the loop are appended and run in this same pass.
    for (size_t i = 0; i < list.size(); ++i) {
        // Read by index every time, since a step may append and reallocate the vector, or empty a
        // later entry by disabling its component.
        Component* c = list[i];
        if (!c) continue;
        if (late) c->onLateUpdate();
        else c->onUpdate();
    }
}

void Engine::compactLists() {
    // Compacts once there are 64 holes or a quarter of all entries are holes. With 160 entries, 39
    // holes are left alone (156 < 160) and 40 trigger it.
    if (holes_ < 64 && holes_ * 4 < updates_.size() + lateUpdates_.size()) return;
    // Shifts the live entries down in their existing order, so update order is kept, and rewrites
    // each stored slot to match. The member pointer selects which slot field belongs to the list.
    auto compact = [](std::vector<Component*>& list, int Component::*slot) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->*slot = int(w);
            ++w;
        }
        list.resize(w);
    };
    compact(updates_, &Component::updateSlot_);
    compact(lateUpdates_, &Component::lateSlot_);
    holes_ = 0;
}

// ---- delayed calls ------------------------------------------------------------------------

void Engine::setTimeScale(float s) { time_->timeScale = s < 0 ? 0 : s; }

float Engine::timeScale() const { return time_->timeScale; }

// Only background loads set activatedFrame_. It starts at the largest value, so the answer is
// false until one has activated a scene.
bool Engine::sceneActivatedThisFrame() const { return activatedFrame_ == time_->frameCount; }

// -1 stands both for no active scene and for one made by createScene.
int Engine::activeSceneBuildIndex() const { return active_ ? active_->buildIndex() : -1; }

void Engine::invoke(Component& target, std::string_view operation, float delay) {
    invoke(target, operation, delay, Value{});
}

void Engine::invoke(Component& target, std::string_view operation, float delay, Value args) {
    // Operation and arguments are checked when the call is scheduled, so a wrong name is logged at
    // once rather than when the call falls due. An unknown name is tested first to get its own
    // message.
    if (!target.type().op(operation)) {
        log_.error("cannot schedule \"" + std::string(operation) + "\": no such operation on " +
                   std::string(target.typeName()));
        return;
    }
    std::string why;
    if (!target.type().resolve(operation, args, false, &why)) {
        log_.error("cannot schedule \"" + std::string(operation) + "\": " + why);
        return;
    }
    // A NaN due time would defeat the comparisons that order the calls. With delay 0, a call made
    // from onUpdate still runs in this frame, one made from onLateUpdate in the next.
    if (delay < 0 || std::isnan(delay)) delay = 0;
    delayed_.push_back({refTo(&target), std::string(operation), std::move(args), time_->time + delay,
                        ++delayedSerial_});
}

void Engine::cancelInvokes(const Component& target) {
    // Entries whose component has already gone are swept out as well.
    std::erase_if(delayed_, [&](const Delayed& d) { return d.target.get() == &target || !d.target; });
}

// A call no longer counts once it has begun, because runDelayedCalls removes it before running it.
bool Engine::isInvoking(const Component& target) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& d) { return d.target.get() == &target; });
}

std::optional<double> Engine::secondsToNextTimer() const {
    std::optional<double> first = routines_->secondsToNextWake(time_->timeScale);
    // At time scale 0 the scaled clock stands still and no delayed call comes nearer, so only the
    // routines' answer counts.
    if (time_->timeScale > 0)
        for (const Delayed& d : delayed_) {
            // Turns scaled seconds into unscaled ones: due at 3, now 2, scale 0.5 gives 2 seconds.
            // An overdue call gives a negative result.
            double in = (d.due - time_->time) / time_->timeScale;
            if (!first || in < *first) first = in;
        }
    return first;
}

void Engine::runDelayedCalls() {
    // Calls scheduled while these run wait for a later frame.
    uint64_t lastSerial = delayedSerial_;
    // Searches from the beginning after every call, since the operation just run may have added or
    // cancelled others. The earliest due time goes first, then the lowest serial: calls due at 1.0
    // (serial 1), 1.0 (serial 2) and 0.5 (serial 3) run as 3, 1, 2.
    for (;;) {
        auto best = delayed_.end();
        for (auto it = delayed_.begin(); it != delayed_.end(); ++it) {
            if (it->serial > lastSerial || it->due > time_->time) continue;
            if (best == delayed_.end() || it->due < best->due ||
                (it->due == best->due && it->serial < best->serial))
                best = it;
        }
        if (best == delayed_.end()) break;
        // Moved out and erased before the call, as the operation may change delayed_ and
        // invalidate the iterator.
        Delayed d = std::move(*best);
        delayed_.erase(best);
        if (Component* c = d.target.get()) callOperation(*c, d.operation, d.args, log_);
    }
    std::erase_if(delayed_, [](const Delayed& d) { return !d.target; });
}

// ---- destroy ------------------------------------------------------------------------------

void Engine::queueDestroy(GameObject& obj) { destroyQueue_.push_back(refTo(&obj)); }

// Works from the parent down. Each component is cut off from lists, routines and delayed calls
// just before its own destroy step.
void Engine::runDestroySteps(GameObject& obj) {
    for (auto& c : obj.components()) {
        componentDestroyed(*c);
        // A component whose object never became active was never created: no destroy step.
        if (c->created_) c->onDestroy();
    }
    for (auto& ch : obj.children()) runDestroySteps(*ch);
}

// Held as a Ref, because the component may be freed along with its object before the queue is
// flushed.
void Engine::queueDestroy(Component& c) { componentDestroyQueue_.push_back(refTo(&c)); }

void Engine::flushDestroys() {
    // Taken out once: a component queued by one of these destroy steps waits for the next flush.
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : components) {
        Component* c = ref.get();
        // Empty when the component was freed earlier, for instance when it was queued twice.
        if (!c) continue;
        componentDestroyed(*c);
        if (c->created_) c->onDestroy();
        auto owned = c->gameObject().detachComponent(*c);  // freed here
    }
    // Repeats until nothing is left, so objects destroyed by another object's destroy step go in
    // the same flush. Each round walks a local vector, which new entries cannot disturb.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue) {
            GameObject* obj = ref.get();
            // A child queued after its parent has already been freed with it.
            if (!obj) continue;
            // Disable steps come before destroy steps, the same order unload uses.
            obj->runDeactivation();
            runDestroySteps(*obj);
            auto owned = obj->detach();  // freed here; references to it read as empty
        }
    }
}

// ---- scenes -------------------------------------------------------------------------------

bool Engine::loadSceneIndex() {
    auto file = assets_ / "scenes" / "index.json";
    std::ifstream in(file);
    if (!in) {
        log_.error(file.string() + ": cannot read the scene index");
        return false;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // catches.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        log_.error(file.string() + ": /scenes: expected {\"scenes\": [\"Name\", ...]}");
        return false;
    }
    // An unreadable or misshapen document leaves the former index as it was; from here on it is
    // replaced. An entry's position in the list becomes its build index.
    index_.clear();
    auto& list = j["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        auto& e = list[i];
        SceneEntry entry;
        // A plain string names both scene and file: "Menu" means Menu.json. The object form may
        // give another file and falls back to the same rule.
        if (e.is_string()) {
            entry.name = e.get<std::string>();
            entry.file = entry.name + ".json";
        } else if (e.is_object() && e.contains("name") && e["name"].is_string() &&
                   (!e.contains("file") || e["file"].is_string())) {
            entry.name = e["name"].get<std::string>();
            entry.file = e.value("file", entry.name + ".json");
        } else {
            log_.error(file.string() + ": /scenes/" + std::to_string(i) +
                       ": expected a scene name or {\"name\": ..., \"file\": ...}");
            return false;
        }
        // Joining an absolute path to the folder would replace the folder altogether. The test for
        // ".." is on the text, so a name like "a..b.json" is refused too, while subfolders are
        // accepted.
        if (entry.file.is_absolute() || entry.file.string().find("..") != std::string::npos) {
            log_.error(file.string() + ": /scenes/" + std::to_string(i) +
                       ": scene files must lie inside the scenes folder");
            return false;
        }
        entry.file = assets_ / "scenes" / entry.file;
        index_.push_back(std::move(entry));
    }
    return true;
}

// With duplicate names the first entry wins; the later one can be reached only by its index.
int Engine::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < index_.size(); ++i)
        if (index_[i].name == name) return int(i);
    return -1;
}

// Always returns a handle, never null. For an unknown scene the handle is marked failed and
// nothing is queued; otherwise caller and queue share it, so the caller can still clear
// allowSceneActivation before the scene goes live.
std::shared_ptr<SceneLoad> Engine::startLoad(int buildIndex, std::string_view asked) {
    auto load = std::make_shared<SceneLoad>();
    load->name = std::string(asked);
    if (buildIndex < 0 || size_t(buildIndex) >= index_.size()) {
        log_.error("cannot load scene \"" + std::string(asked) +
                   "\": it is not in the scene index");
        load->failed = true;
        return load;
    }
    load->name = index_[size_t(buildIndex)].name;
    load->buildIndex = buildIndex;
    loads_.push_back({load, index_[size_t(buildIndex)].file, 0, nullptr});
    return load;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view name) {
    return startLoad(buildIndexOf(name), name);
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(int buildIndex) {
    // There may be no name for a bad index, so the log shows the number, such as "#7".
    return startLoad(buildIndex, "#" + std::to_string(buildIndex));
}

bool Engine::buildScene(PendingLoad& p) {
    auto scene = std::make_unique<Scene>(p.load->name, p.load->buildIndex, this);
    SceneLoader loader(*this, log_);
    // On failure the half-built scene is freed on return and p.scene stays empty.
    if (!loader.loadFile(p.file, *scene)) return false;
    p.scene = std::move(scene);
    return true;
}

void Engine::advanceLoads() {
    // One load at a time, in the order asked: read and build in one frame (progress 0.9),
    // activate in a later one once activation is allowed.
    while (!loads_.empty()) {
        PendingLoad& p = loads_.front();
        // A load asked for during the updates of frame 10 is built in frame 11 and activated in
        // frame 12 at the earliest; a second one behind it is built in frame 13.
        if (p.stage == 0) {
            if (!buildScene(p)) {
                p.load->failed = true;
                loads_.erase(loads_.begin());
                // A failed load uses up no frame: the next in the queue is tried at once.
                continue;
            }
            p.stage = 1;
            p.load->progress = 0.9f;
            return;
        }
        // A load held back here also holds back all those queued behind it.
        if (!p.load->allowSceneActivation) return;
        // p refers into loads_, so the handle and scene are taken out before the erase. The entry
        // goes before activation because steps run by the new scene may queue further loads.
        auto load = p.load;
        auto scene = std::move(p.scene);
        loads_.erase(loads_.begin());
        activate(std::move(scene));
        activatedFrame_ = time_->frameCount;
        load->progress = 1.0f;
        // Set after activate returns, so code run during the activation still sees the load as
        // unfinished.
        load->isDone = true;
        return;
    }
}

bool Engine::loadScene(std::string_view name) {
    int idx = buildIndexOf(name);
    if (idx < 0) {
        log_.error("cannot load scene \"" + std::string(name) + "\": it is not in the scene index");
        return false;
    }
    // A local entry that never joins the queue; it only lets buildScene serve both ways of
    // loading.
    PendingLoad p{std::make_shared<SceneLoad>(), index_[size_t(idx)].file, 0, nullptr};
    p.load->name = index_[size_t(idx)].name;
    p.load->buildIndex = idx;
    // Building comes first, so a file that fails to load leaves the current scene running.
    if (!buildScene(p)) return false;
    activate(std::move(p.scene));
    return true;
}

Scene& Engine::createScene(std::string name) {
    activate(std::make_unique<Scene>(std::move(name), -1, this));
    return *active_;
}

// Marks the topmost parent, as whole root trees are moved. The object stays in its scene until the
// next activate carries it over.
void Engine::markPersistent(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent()) root = root->parent();
    root->persistent_ = true;
}

void Engine::unload(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // Systems are told while the scene is still whole, so they can let go of what they hold in it.
    for (auto* s : systems_) s->sceneUnloading(*this, *scene);
    // Deactivate every object (disable steps), then run the destroy steps, then free.
    for (size_t i = 0; i < scene->roots_.size(); ++i) scene->roots_[i]->runDeactivation();
    for (auto& r : scene->roots_) runDestroySteps(*r);
    scene->roots_.clear();
}

void Engine::activate(std::unique_ptr<Scene> scene) {
    if (active_) {
        // Roots marked persistent move out before the rest of the old scene goes.
        auto& roots = active_->roots_;
        // The index stays put after a removal: with roots A, B, C and B persistent, C slides into
        // B's place and is looked at next.
        for (size_t i = 0; i < roots.size();) {
            if (roots[i]->persistent_) {
                auto obj = std::move(roots[i]);
                roots.erase(roots.begin() + long(i));
                persistent_->adoptRoot(std::move(obj));
            } else {
                ++i;
            }
        }
        // The move empties active_, so activeScene() is null while the old scene's steps run.
        unload(std::move(active_));
    }
    active_ = std::move(scene);
    // Before goLive, so steps run there do not get type lookups cached for the old scene.
    GameObject::hierarchyChanged();
    active_->goLive();
}

// ---- lookups ------------------------------------------------------------------------------

GameObject* Engine::find(std::string_view name) const {
    // The walk does not stop at a match; the test on found keeps the first one.
    GameObject* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found && o.name() == name && !o.destroyPending()) found = &o;
    }, false);
    return found;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found && o.tag() == tag && !o.destroyPending()) found = &o;
    }, false);
    return found;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (o.tag() == tag && !o.destroyPending()) out.push_back(&o);
    }, false);
    return out;
}

GameObject* Engine::findPath(std::string_view path) const {
    // The active scene is asked first, so its object wins when both scenes have the same path.
    if (active_)
        if (auto* o = active_->findPath(path)) return o;
    return persistent_->findPath(path);
}

Component* Engine::findFirst(const TypeInfo& type, bool includeInactive) const {
    // Active objects first; inactive ones only when none is active and they were asked for.
    if (auto& active = findAllCached(type, false); !active.empty()) return active.front();
    if (!includeInactive) return nullptr;
    auto& all = findAllCached(type, true);
    return all.empty() ? nullptr : all.front();
}

// Returns a copy, which the caller can go through while changing the hierarchy; the cached list
// could be rebuilt under it.
std::vector<Component*> Engine::findAll(const TypeInfo& type, bool includeInactive) const {
    return findAllCached(type, includeInactive);
}

// Keeps two lists per type, at index 0 for active objects only and at index 1 with inactive ones.
// The returned reference is good only until the next rebuild of that list.
const std::vector<Component*>& Engine::findAllCached(const TypeInfo& type,
                                                     bool includeInactive) const {
    // Walked again only after the hierarchy changed, so passes that look their components up
    // every frame touch only those while the scene stands still.
    TypeLookup& found = byType_[&type][includeInactive ? 1 : 0];
    const uint64_t version = GameObject::hierarchyVersion();
    // The walked flag tells a list that was never filled from one filled at version 0.
    if (found.walked && found.version == version) return found.components;
    found.components.clear();
    forEachObject([&](GameObject& o) {
        // Objects waiting to be destroyed are passed over, though they exist until the flush.
        if (o.destroyPending()) return;
        for (auto& c : o.components())
            if (c->type().isA(type)) found.components.push_back(c.get());
    }, includeInactive);
    found.version = version;
    found.walked = true;
    return found.components;
}

}  // namespace zb

/*
 * Runs the object tree: placement, activation, lookups and moves between parents. An object is
 * owned by its parent's children_ or by the scene's roots_, and detach() hands that ownership over
 * during a move. setActive and setParent work out whether the object should now be active and pass
 * a change to propagateActive, which walks the subtree. Two process-wide counters let others
 * notice changes: one stamps world placements, the other counts hierarchy changes.
 */
#include "platform/engine/object.hpp"

#include <algorithm>
#include <atomic>

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/scene.hpp"

namespace zb {

namespace {
std::atomic<uint64_t> lastStamp{0};
// The first stamp is 1, which leaves 0 free to mean "none seen yet". Relaxed order is enough, as
// the counter guards no other data.
uint64_t nextStamp() { return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1; }
std::atomic<uint64_t> hierarchy{0};
}  // namespace

uint64_t GameObject::hierarchyVersion() { return hierarchy.load(std::memory_order_relaxed); }
void GameObject::hierarchyChanged() { hierarchy.fetch_add(1, std::memory_order_relaxed); }

Transform::Transform(GameObject& owner) : owner_(owner), worldStamp_(nextStamp()) {}

void Transform::moved() { stampBelow(owner_, nextStamp()); }

// Descendants get the stamp too, because their world placement is derived from this object's.
void Transform::stampBelow(GameObject& obj, uint64_t stamp) {
    obj.transform().worldStamp_ = stamp;
    for (auto& ch : obj.children()) stampBelow(*ch, stamp);
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// No world value is cached: each call climbs to the root through the parent's own position,
// rotation and scale.
Vec3 Transform::position() const {
    Transform* p = parent();
    if (!p) return localPosition_;
    return p->transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

// Scales, then rotates, then shifts: with position (10,0,0), scale 2 and no rotation, local
// (1,0,0) becomes (12,0,0).
Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * scale(local, lossyScale());
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = rotation().inverse() * (world - position());
    // An axis scaled to zero cannot be undone, so it yields 0 instead of a division by zero.
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
    moved();
}

void Transform::setRotation(Quat world) {
    Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = (p ? p->rotation().inverse() * world : world).normalized();
    moved();
}

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), transform_(*this) {
    hierarchyChanged();
}

GameObject::~GameObject() {
    hierarchyChanged();
    markDead();
    // Cleared by hand so that children go before this object's components; the order of the
    // members alone would free the components first.
    children_.clear();
    components_.clear();
}

Engine& GameObject::engine() const { return scene_->engine(); }

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live());
    bool now = on && parentActive && !destroyPending_;
    // Under an inactive parent just the own flag changes; the steps run later, when the parent's
    // activation reaches this object.
    if (now != activeInHierarchy_) propagateActive(now);
}

void GameObject::propagateActive(bool nowActive) {
    if (nowActive) runActivation();
    else runDeactivation();
}

// Pre-order: this object's components first, then its children in order. Steps may change the
// hierarchy, so every step re-checks the state it relies on.
void GameObject::runActivation() {
    if (activeInHierarchy_ || !activeSelf_ || destroyPending_) return;
    // Set before the steps run, so a step that switches the object off again clears it and ends
    // both loops.
    activeInHierarchy_ = true;
    hierarchyChanged();
    Engine& eng = engine();
    // Indexed, with the size read anew, because a step may add components and reallocate the
    // vector.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        // onCreate may free the component, so this reference is tested before c is touched again.
        Ref<Component> keep = refTo(c);
        if (!c->created_) {
            // Set before the call so that a nested activation does not create it twice. onCreate
            // runs once per component, onEnable at later activations too.
            c->created_ = true;
            c->onCreate();
        }
        if (keep && activeInHierarchy_ && c->enabled_ && !c->onLists_) {
            eng.componentEnabled(*c);
            c->onEnable();
        }
    }
    for (size_t i = 0; i < children_.size() && activeInHierarchy_; ++i)
        children_[i]->runActivation();
}

void GameObject::runDeactivation() {
    if (!activeInHierarchy_) return;
    activeInHierarchy_ = false;
    hierarchyChanged();
    Engine& eng = engine();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        eng.routines().stopAllOf(*c);
        // Pairs onDisable with an earlier enable: a component that was switched off gets none,
        // though its routines are stopped.
        if (c->onLists_) {
            eng.componentDisabled(*c);
            c->onDisable();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->runDeactivation();
}

// On an inactive object the component is just stored; runActivation creates and enables it later.
void GameObject::attachComponent(std::unique_ptr<Component> c) {
    c->object_ = this;
    // Ownership moves into the list on the next line, so the steps below need this plain pointer.
    Component* raw = c.get();
    components_.push_back(std::move(c));
    hierarchyChanged();
    if (activeInHierarchy_) {
        raw->created_ = true;
        raw->onCreate();
        if (raw->enabled_ && activeInHierarchy_ && !raw->onLists_) {
            engine().componentEnabled(*raw);
            raw->onEnable();
        }
    }
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

std::unique_ptr<Component> GameObject::detachComponent(Component& c) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() != &c) continue;
        std::unique_ptr<Component> out = std::move(*it);
        components_.erase(it);
        hierarchyChanged();
        return out;
    }
    return nullptr;
}

Component* GameObject::findComponent(std::string_view typeName) const {
    for (auto& c : components_) {
        if (c->destroyPending()) continue;
        // Climbs the base types, so asking for a base finds a derived component; the first one
        // attached wins.
        for (const TypeInfo* t = &c->type(); t; t = t->base)
            if (t->name == typeName) return c.get();
    }
    return nullptr;
}

// A null type collects components of any type. Unless inactive ones are included, an inactive
// object cuts off its whole subtree.
void GameObject::collectInChildren(const TypeInfo* t, bool includeInactive,
                                   std::vector<Component*>& out) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if ((!t || c->type().isA(*t)) && !c->destroyPending()) out.push_back(c.get());
    for (auto& ch : children_) ch->collectInChildren(t, includeInactive, out);
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" finds the same object as "A/B", and an empty path
        // gives this object.
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == part && !ch->destroyPending_) {
                next = ch.get();
                break;
            }
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

int GameObject::siblingIndex() const {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return -1;
}

void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = siblingIndex();
    if (from < 0) return;
    int to = std::clamp(index, 0, int(list.size()) - 1);
    auto owned = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    // The index counts places after the removal: in A B C D, moving A to 2 leaves B C D and then
    // gives B C A D.
    list.insert(list.begin() + to, std::move(owned));
}

// An object counts as its own descendant, which lets setParent refuse the object itself as parent.
bool GameObject::isDescendantOf(const GameObject& other) const {
    for (const GameObject* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

std::string GameObject::path() const {
    std::string p = parent_ ? parent_->path() : std::string();
    return p + "/" + name_;
}

// The caller must store the result in a new list, or the object is freed with it. scene_ stays
// set, which setParent needs for a move to the root.
std::unique_ptr<GameObject> GameObject::detach() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            auto owned = std::move(*it);
            list.erase(it);
            parent_ = nullptr;
            hierarchyChanged();
            return owned;
        }
    }
    return nullptr;
}

void GameObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& ch : children_) ch->setSceneRecursive(s);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isDescendantOf(*this)) return;  // would make a cycle
    // Read before detach(), which clears parent_ and with it the old world placement.
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    bool wasActive = activeInHierarchy_;
    auto owned = detach();
    if (!owned) return;
    if (parent) {
        parent_ = parent;
        if (parent->scene_ != scene_) setSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(owned));
    } else {
        scene_->roots_.push_back(std::move(owned));
    }
    // Position and rotation are kept but scale is not, so the world size may change under a scaled
    // parent. The other branch keeps the local values, yet the world placement may differ, hence
    // the new stamp.
    if (worldPositionStays) transform_.setPositionAndRotation(worldPos, worldRot);
    else transform_.moved();
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_->live();
    bool now = activeSelf_ && parentActive && !destroyPending_;
    // Moving between two active parents runs no enable or disable steps, since the state stays the
    // same.
    if (now != wasActive) propagateActive(now);
}

void GameObject::destroy() {
    if (destroyPending_) return;
    // Marked at once, so findChild skips the object from now on and a second call does not queue
    // it again; the engine is left to free it.
    destroyPending_ = true;
    hierarchyChanged();
    engine().queueDestroy(*this);
}

}  // namespace zb

#pragma once
// Scene objects: a name, a tag, an own active flag, ordered children, a transform and components.
// Activating or deactivating runs the enable or disable steps of the subtree in hierarchy order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/math.hpp"
#include "platform/engine/ref.hpp"

namespace zb {

class Scene;
class Engine;

class Transform {
public:
    explicit Transform(GameObject& owner);

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        moved();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        moved();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        moved();
    }
    Vec3 localEulerAngles() const { return localRotation_.toEuler(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    // The two steps do not depend on each other, as both convert through the parent alone.
    void setPositionAndRotation(Vec3 p, Quat q) {
        setPosition(p);
        setRotation(q);
    }
    Vec3 eulerAngles() const { return rotation().toEuler(); }

    // These directions leave out scale, so they keep unit length on a scaled object.
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    // Changes whenever the world placement may have changed (this transform's own values, an
    // ancestor's, a new parent), never otherwise: a system that keeps the stamp it last saw can
    // skip recomputing poses that stood still. Never 0.
    uint64_t worldStamp() const { return worldStamp_; }

private:
    friend class GameObject;
    void moved();  // a new stamp for this transform and everything below it
    static void stampBelow(GameObject& obj, uint64_t stamp);

    GameObject& owner_;
    uint64_t worldStamp_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
};

// Layout of an interface element against its parent's rectangle (see platform/ui).
struct RectSpec {
    // Both anchors start at the middle, so they coincide and size is then the element's full size.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 pos;   // offset of the pivot from the anchor point, reference pixels, +y up
    Vec2 size;  // size, or growth beyond the anchors when they are apart
};

class GameObject : public Live {
public:
    GameObject(std::string name, Scene* scene);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    // True only when this object and its ancestors are switched on in a live scene; activeSelf()
    // tells just this object's own switch.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    std::optional<RectSpec>& rect() { return rect_; }
    const std::optional<RectSpec>& rect() const { return rect_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    GameObject* findChild(std::string_view path) const;  // "A/B/C" below this object
    int siblingIndex() const;
    // Moves this object to that place among its siblings (clamped to the list). On an interface
    // earlier siblings are drawn first, beneath later ones.
    void setSiblingIndex(int index);
    // Moves this object under a new parent (or to the scene root), keeping its local placement
    // unless worldPositionStays.
    void setParent(GameObject* parent, bool worldPositionStays = false);
    bool isDescendantOf(const GameObject& other) const;
    std::string path() const;  // "/Root/Child" from the scene root

    Scene* scene() const { return scene_; }
    // Goes through the scene, so scene() must not be null.
    Engine& engine() const;
    bool persistent() const { return persistent_; }

    template <class T>
    T* addComponent();  // reflection.hpp
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    Component* findComponent(std::string_view typeName) const;  // this type or one derived
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Destroyed at the end of the frame.
    void destroy();
    bool destroyPending() const { return destroyPending_; }

    // Moves on with every change that can change what a lookup over the loaded scenes finds:
    // an object made, freed, moved in the hierarchy, switched on or off or marked for destroy,
    // a component added or taken away. The engine keeps lookups by type while it stands still.
    static uint64_t hierarchyVersion();

private:
    friend class Scene;
    friend class Engine;
    friend class SceneLoader;
    friend struct CloneAccess;

    static void hierarchyChanged();
    void attachComponent(std::unique_ptr<Component> c);
    std::unique_ptr<Component> detachComponent(Component& c);
    void propagateActive(bool nowActive);
    void runActivation();
    void runDeactivation();
    void setSceneRecursive(Scene* s);
    std::unique_ptr<GameObject> detach();
    void collectInChildren(const TypeInfo* t, bool includeInactive,
                           std::vector<Component*>& out) const;

    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    // Result of the last activation or deactivation. It starts false so that the first activation
    // runs its steps even though activeSelf_ is already true.
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool persistent_ = false;
    Scene* scene_;
    // Null for a root, which the scene owns.
    GameObject* parent_ = nullptr;
    // Receives *this during construction but only stores the reference, so the members declared
    // after it are not used before they exist.
    Transform transform_;
    std::optional<RectSpec> rect_;
    // The order here is the sibling order and also the order in which subtrees are activated.
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// GameObject::addComponent<T> is defined in reflection.hpp: it makes the type's registration.

template <class T>
T* GameObject::getComponent() const {
    // The C++ type decides here, not TypeInfo, so T may be a base class or an interface.
    // Components awaiting destruction are passed over.
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    // A null type collects every component, leaving the choice to the cast below. This object's
    // own components come first, so they win over those of its children. Without includeInactive,
    // an inactive object yields nothing, not even its own components.
    collectInChildren(nullptr, includeInactive, all);
    for (auto* c : all)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    collectInChildren(nullptr, includeInactive, all);
    std::vector<T*> out;
    for (auto* c : all)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

}  // namespace zb

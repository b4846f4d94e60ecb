#pragma once
// Behaviour components: the engine calls their steps; scene data sets their reflected fields.
//
// Steps: onCreate (once, at the first activation in a live scene), onEnable, onStart (once,
// before the first update), onUpdate, onLateUpdate, onDisable, onDestroy, onTriggerEnter,
// onCollisionBegin. A component type is declared with ZB_COMPONENT(Name) and registers its
// fields and operations in `static void reflect(TypeBuilder<Name>&)` beside the class.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/op_key.hpp"
#include "platform/engine/ref.hpp"

namespace zb {

class Engine;
class GameObject;
class Transform;
struct TypeInfo;
template <class T>
class TypeBuilder;  // reflection.hpp
struct Collision;
struct Value;
class Routine;
using RoutineId = uint64_t;  // as in routine.hpp

enum StepBits : unsigned {
    kStepUpdate = 1,
    kStepLateUpdate = 2,
};

class Component : public Live {
public:
    virtual ~Component() = default;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    virtual void onCollisionBegin(const Collision& /*collision*/) {}
    // Copies state that is not reflected (generated meshes, caches) when an object is cloned.
    virtual void cloneFrom(const Component& /*source*/) {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    const TypeInfo& type() const { return *type_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Disabled at once and removed from its object at the end of the frame; lookups on the
    // object no longer find it.
    void destroy();
    bool destroyPending() const { return destroyPending_; }
    // Enabled and on an object that is active in a live scene.
    bool isActiveAndEnabled() const;

    // Delayed calls by operation name, in scaled time; they survive deactivation and end with
    // the component.
    void invoke(std::string_view operation, float delaySeconds);
    // The operation's overload that takes these packed arguments (see OpInfo).
    void invoke(std::string_view operation, float delaySeconds, const Value& args);
    // The same by member (`invoke(&GameManager::StartGamePlay, 2)`): the reflected operation
    // registered with that member is the one called, as if named.
    template <class C, class R>
    void invoke(R (C::*member)(), float delaySeconds) {
        invoke(reflectedOperation(opKeyOf(member)), delaySeconds);
    }
    void cancelInvoke();
    bool isInvoking() const;
    // The name of this component's reflected operation registered with that member and taking
    // no argument; throws std::logic_error naming the type when there is none, as a member
    // that was never reflected would otherwise be a call that silently never happens.
    const std::string& reflectedOperation(const OpKey& member) const;

    // Routines run until they finish or their object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneLoader;
    friend struct ComponentFactory;
    friend struct CloneAccess;

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    unsigned steps_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool onLists_ = false;
    bool pendingStart_ = false;
    bool destroyPending_ = false;
    int startSlot_ = -1;
    int updateSlot_ = -1;
    int lateSlot_ = -1;
};

template <class T>
Ref<T> refOf(T* c) {
    return refTo(c);
}

}  // namespace zb

#define ZB_COMPONENT(Name)                                  \
public:                                                     \
    [[maybe_unused]] static constexpr std::string_view kTypeName = #Name; \
                                                            \
private:

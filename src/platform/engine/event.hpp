#pragma once
// Multicast events without arguments. Listeners bound in scene data run first, then those added
// at run time, in the order added. A listener is removed by naming the same component and
// operation; one may remove itself (or others) while the event runs. Listeners whose component
// is gone are skipped and dropped.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/ref.hpp"
#include "platform/engine/value.hpp"

namespace zb {

class Component;
class Log;

class Event {
public:
    void addListener(Component& target, std::string_view operation);
    void removeListener(Component& target, std::string_view operation);
    // The same by member (`addListener(*this, &BikeSelectionScript::AddFreeCash)`): wired to the
    // reflected operation registered with that member, exactly as naming it would.
    template <class T, class C, class R>
        requires std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>
    void addListener(T& target, R (C::*member)()) {
        addListener(target, target.reflectedOperation(opKeyOf(member)));
    }
    template <class T, class C, class R>
        requires std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>
    void removeListener(T& target, R (C::*member)()) {
        removeListener(target, target.reflectedOperation(opKeyOf(member)));
    }
    // A callback owned by a component (dropped with it); removed by the same owner and key.
    void addCallback(Component& owner, std::string_view key, std::function<void()> fn);
    void removeAllOf(const Component& target);

    void invoke(Log& log);

    const Value::Bindings& bindings() const { return bound_; }
    void setBindings(Value::Bindings b) { bound_ = std::move(b); }
    size_t listenerCount() const;
    // Whether a run-time listener calls that operation on a live component of that type.
    bool hasListener(std::string_view componentType, std::string_view operation) const;

private:
    struct Listener {
        Ref<Component> target;
        std::string operation;
        std::function<void()> callback;
        uint64_t serial;
    };
    Value::Bindings bound_;
    std::vector<Listener> listeners_;
    uint64_t serial_ = 0;
};

// Runs one scene-data binding: finds the component on the target and calls the operation.
bool runBinding(const BindingValue& b, Log& log);

}  // namespace zb

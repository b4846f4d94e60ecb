#pragma once
// Whether the app is in the foreground. The window's focus drives it on the desktop (and the
// automation `app` command in headless runs); the ad SDK's app-state notifier listens to it.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/system.hpp"

namespace zb {

class Log;

class AppState : public System {
public:
    using Listener = std::function<void(bool foreground)>;

    bool foreground() const { return foreground_; }
    // Tells every listener when the state changes; repeated states are ignored.
    void set(bool foreground, Log& log);

    // Returns a handle for unsubscribe; a listener owned by a component is dropped with it.
    int subscribe(Listener listener, Component* owner = nullptr);
    void unsubscribe(int handle);

private:
    struct Entry {
        int handle;
        Listener listener;
        Ref<Component> owner;
        bool owned;
    };
    bool foreground_ = true;
    int nextHandle_ = 1;
    std::vector<Entry> listeners_;
};

}  // namespace zb

// The program with a few small components that the flow fixtures drive: they exercise the
// engine (steps, delayed calls, routines, scene loads, persistent objects, the progress store)
// through scene data and scripts, with no game component involved.

#include "app/runtime.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/prefs/prefs.hpp"

namespace zb {

// Counts; logs; saves the count; loads another scene.
class FlowCounter : public Component {
    ZB_COMPONENT(FlowCounter)
public:
    int count = 0;
    std::string nextScene;
    Ref<GameObject> panel;

    static void reflect(TypeBuilder<FlowCounter>& t) {
        t.field("count", &FlowCounter::count);
        t.field("nextScene", &FlowCounter::nextScene);
        t.field("panel", &FlowCounter::panel);
        t.op("Add", &FlowCounter::Add);
        t.op("Save", &FlowCounter::Save);
        t.op("LoadNext", &FlowCounter::LoadNext);
        t.op("ShowPanelLater", &FlowCounter::ShowPanelLater);
        t.op("ShowPanel", &FlowCounter::ShowPanel);
        t.op("HidePanel", &FlowCounter::HidePanel);
        t.op("Quit", &FlowCounter::Quit);
    }
    void onStart() override { engine().log().info("counter started in " + engine().activeScene()->name()); }
    void Add(int n) {
        count += n;
        engine().log().info("count is " + std::to_string(count));
    }
    void Save() { engine().prefs().setInt("count", count); }
    void LoadNext() { engine().loadSceneAsync(nextScene); }
    void ShowPanelLater() { invoke("ShowPanel", 2.0f); }
    void ShowPanel() {
        if (panel) panel->setActive(true);
    }
    void HidePanel() {
        if (panel) panel->setActive(false);
    }
    void Quit();
};

// Survives scene loads, as the ad manager's object does.
class FlowKeeper : public Component {
    ZB_COMPONENT(FlowKeeper)
public:
    int loadsSeen = 0;
    static FlowKeeper* instance;
    static void reflect(TypeBuilder<FlowKeeper>& t) {
        t.field("loadsSeen", &FlowKeeper::loadsSeen);
        t.staticInstance(&FlowKeeper::instance);
    }
    void onCreate() override {
        if (instance && instance->alive()) {
            gameObject().destroy();
            return;
        }
        instance = this;
        engine().markPersistent(gameObject());
    }
    void onUpdate() override {
        Scene* s = engine().activeScene();
        if (s && s->name() != lastScene_) {
            lastScene_ = s->name();
            ++loadsSeen;
        }
    }

private:
    std::string lastScene_;
};
FlowKeeper* FlowKeeper::instance = nullptr;

// A routine that waits for a pref and then shows its object's first child.
class FlowWaiter : public Component {
    ZB_COMPONENT(FlowWaiter)
public:
    static void reflect(TypeBuilder<FlowWaiter>&) {}
    void onEnable() override { startRoutine(waitForGo()); }

private:
    Routine waitForGo() {
        WaitUntil ready{[this] { return engine().prefs().getInt("go") == 1; }};
        co_await ready;
        co_await WaitSeconds{0.5f};
        if (auto* c = gameObject().child(0)) c->setActive(true);
        engine().log().info("waiter saw go");
    }
};

void FlowCounter::Quit() { engine().quit().request(0); }

}  // namespace zb

#include "app/windowed.hpp"
#include "platform/services/quit.hpp"

int main(int argc, char** argv) {
    auto types = [] { zb::registerTypes<zb::FlowCounter, zb::FlowKeeper, zb::FlowWaiter>(); };
    return zb::runMain(argc, argv, types, [&](const zb::Options& options) {
        return options.demo ? zb::runDemo(options, types) : zb::runWindowed(options, types);
    });
}

#include "menus/loading_transition.hpp"

#include "platform/engine/log.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/routine.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace zb::loading {

namespace {

void switchScreens(const Ref<GameObject>& target, const Ref<GameObject>& own,
                   const Ref<GameObject>& loadingScreen) {
    if (GameObject* t = target.get()) t->setActive(true);
    if (GameObject* o = own.get()) o->setActive(false);
    if (GameObject* l = loadingScreen.get()) l->setActive(false);
}

// Parameters are copied into the routine's frame; the references read empty if their objects go.
Routine waitThenSwitch(Ref<Slider> bar, Ref<GameObject> target, Ref<GameObject> own,
                       Ref<GameObject> loadingScreen) {
    // The condition holds a plain pointer to this frame's copy of the bar: GCC 12 frees what a
    // co_await operand's capture owns twice (a captured Ref crashed), a pointer it can copy freely.
    const Ref<Slider>* held = &bar;
    WaitUntil ready{[held] { return full(*held); }};
    co_await ready;
    switchScreens(target, own, loadingScreen);
}

}  // namespace

std::string percentText(float value) {
    return " " + std::to_string(truncToInt(value)) + " %";
}

void refresh(Slider* bar, Text* label, float scaledDelta) {
    if (!bar) return;
    bar->setValue(bar->value() + kFillPerSecond * scaledDelta);
    if (label) label->text = percentText(bar->value());
}

bool full(const Ref<Slider>& bar) {
    const Slider* s = bar.get();
    return !s || s->value() >= s->maxValue();
}

void start(Component& screen, const Ref<Slider>& bar, const Ref<GameObject>& loadingScreen,
           GameObject* target, bool activateLoading) {
    Log& log = screen.engine().log();
    if (!target) {
        log.error(describe(screen) + ": there is no screen to switch to; staying here");
        if (GameObject* l = loadingScreen.get()) l->setActive(false);
        return;
    }
    if (Slider* s = bar.get()) s->setValue(s->minValue());
    if (activateLoading) {
        if (GameObject* l = loadingScreen.get())
            l->setActive(true);
        else
            log.error(describe(screen) + ": loadingScreen is not set");
    }
    Ref<GameObject> own = refTo(&screen.gameObject());
    if (!bar) {
        log.error(describe(screen) + ": loadingBar is not set; switching screens at once");
        switchScreens(refTo(target), own, loadingScreen);
        return;
    }
    screen.startRoutine(waitThenSwitch(bar, refTo(target), own, loadingScreen));
}

}  // namespace zb::loading

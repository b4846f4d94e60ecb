#pragma once
// The splash screen, the first screen of the live flow: clears the game's displayed
// notifications, schedules a reminder two days ahead, asks the ad manager to preload, starts
// analytics and keeps the screen awake; then fills its bar at 20 a second and loads "Home" once
// both its delay has passed and the bar is full.

#include <random>
#include <string>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace zb {

class SplashController : public Component {
    ZB_COMPONENT(SplashController)
public:
    std::vector<std::string> notificationsString;  // reminder texts, one picked at each start
    float timetoloadScene = 0;                     // seconds before waiting for the full bar
    Ref<Slider> loadingBar;
    Ref<Text> loadingText;

    static void reflect(TypeBuilder<SplashController>& t);

    void onStart() override;
    void onUpdate() override;

    void LoadSplash();

private:
    void scheduleReminder();
    Routine loadHomeWhenFull();

    std::mt19937 rng_;
};

}  // namespace zb

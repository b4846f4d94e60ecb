#pragma once
// The classic main menu, first of the three panels of "Main Menu": the menu banner, Play (a
// 2 s loading panel, then the vehicle selection), the rating and more-games links, the exit
// dialog that the held back key keeps open, and the way home to the live flow.

#include <memory>
#include <string>

#include "shared/screen_support.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Slider;

class MainMenu : public Component {
    ZB_COMPONENT(MainMenu)
public:
    static constexpr float kPlaySeconds = 2;

    Ref<GameObject> Loading;
    Ref<Slider> loadingbar;
    bool check = false;
    Ref<GameObject> VehicleSelction;
    Ref<GameObject> vehicleselectionscript;
    Ref<GameObject> MainMenupanel;
    Ref<GameObject> mainmenuscript;
    Ref<GameObject> exitdialoge;
    std::shared_ptr<AudioClip> click;
    // The store pages, as the live home menu opens them.
    std::string rateUsLink;
    std::string moreAppsLink;

    // False when the program starts, true after the first Play of the run.
    static bool isfirsttimeplay;

    static void reflect(TypeBuilder<MainMenu>& t);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;

    void Play();
    void RateUsButton();
    void MoreAppsButton();
    // Opens the exit dialog, for the mouse and touch; the back key opens it too.
    void ExitButton();
    void ExitDialogYesButton();
    void ExitDialogNoButton();
    // Back to the live flow's "Home".
    void HomeButton();

private:
    Routine playWait();
    void openLink(const std::string& link, const char* field);

    SceneRefs refs_{*this};
};

}  // namespace zb

/*
 * Runs the menu's buttons and swaps its panels. Play() raises check, shows the loading panel and
 * starts playWait(); while check is true onUpdate() advances the bar, and after the wait the
 * routine brings in the vehicle selection and clears the flag. HomeButton() uses the same panel
 * and bar for a real scene load.
 */
#include "classic/main_menu.hpp"

#include "ads/ad_manager.hpp"
#include "shared/scene_loading.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/routine.hpp"
#include "platform/input/controls.hpp"
#include "platform/services/links.hpp"
#include "shared/parental_gate.hpp"
#include "platform/services/quit.hpp"
#include "platform/services/screen.hpp"
#include "platform/ui/slider.hpp"

namespace zb {

bool MainMenu::isfirsttimeplay = false;

void MainMenu::reflect(TypeBuilder<MainMenu>& t) {
    t.field("Loading", &MainMenu::Loading);
    t.field("loadingbar", &MainMenu::loadingbar);
    t.field("check", &MainMenu::check);
    t.field("VehicleSelction", &MainMenu::VehicleSelction);
    t.field("vehicleselectionscript", &MainMenu::vehicleselectionscript);
    t.field("MainMenupanel", &MainMenu::MainMenupanel);
    t.field("mainmenuscript", &MainMenu::mainmenuscript);
    t.field("exitdialoge", &MainMenu::exitdialoge);
    t.field("click", &MainMenu::click);
    t.field("rateUsLink", &MainMenu::rateUsLink);
    t.field("moreAppsLink", &MainMenu::moreAppsLink);
    t.staticField("isfirsttimeplay", &MainMenu::isfirsttimeplay);
    t.op("Play", &MainMenu::Play);
    t.op("RateUsButton", &MainMenu::RateUsButton);
    t.op("MoreAppsButton", &MainMenu::MoreAppsButton);
    t.op("ExitButton", &MainMenu::ExitButton);
    t.op("ExitDialogYesButton", &MainMenu::ExitDialogYesButton);
    t.op("ExitDialogNoButton", &MainMenu::ExitDialogNoButton);
    t.op("HomeButton", &MainMenu::HomeButton);
}

void MainMenu::onCreate() {
    // Keeps the display awake. Nothing in this class sets the timeout back when the menu closes.
    engine().screen().setSleepTimeout(kSleepNever);
}

void MainMenu::onEnable() {
    designEvent(engine(), "UI_Navigation:Main_Menu_Screen:Screen_Opened");
}

void MainMenu::onDisable() {
    designEvent(engine(), "UI_Navigation:Main_Menu_Screen:Screen_Closed");
}

void MainMenu::onStart() {
    if (auto* ads = AdManager::Instance(engine())) ads->RequestBannerAdMainMenu();
}

void MainMenu::onUpdate() {
    // Tested as held, not as newly pressed, so the dialog is shown again each frame until the key
    // is let go, even if No was chosen meanwhile.
    if (auto* controls = engine().system<Controls>(); controls && controls->held(Control::Back))
        refs_.show(exitdialoge, "exitdialoge", true);
    // One unit per frame, not a measure of progress: at 60 frames a second the two-second wait
    // adds about 120 units.
    if (check)
        if (Slider* bar = refs_.need(loadingbar, "loadingbar")) bar->setValue(bar->value() + 1);
}

void MainMenu::Play() {
    // The first Play of a run shows no interstitial, since the flag is still false. It is static,
    // so reloading the menu does not bring that free pass back.
    if (isfirsttimeplay) showInterstitial(engine());
    isfirsttimeplay = true;
    playOwnClip(*this, click);
    check = true;
    refs_.show(Loading, "Loading", true);
    startRoutine(playWait());
}

// Everything after the wait runs without another pause, so no frame is drawn with both the menu
// and the selection hidden.
Routine MainMenu::playWait() {
    co_await WaitSeconds{kPlaySeconds};
    refs_.show(VehicleSelction, "VehicleSelction", true);
    refs_.show(vehicleselectionscript, "vehicleselectionscript", true);
    refs_.show(mainmenuscript, "mainmenuscript", false);
    refs_.show(MainMenupanel, "MainMenupanel", false);
    refs_.show(Loading, "Loading", false);
    check = false;
    // Back to the slider's own minimum, so the next loading panel starts with an empty bar.
    if (Slider* bar = refs_.need(loadingbar, "loadingbar")) bar->setValue(bar->minValue());
}

// The field name serves only to tell in the error which link was left empty. The click sounds in
// either case.
void MainMenu::openLink(const std::string& link, const char* field) {
    playOwnClip(*this, click);
    if (link.empty())
        refs_.error(std::string(field) + " is empty");
    else
        ParentalGate::Ask(engine(), link);  // links leave the game: a grown-up opens them
}

void MainMenu::RateUsButton() {
    openLink(rateUsLink, "rateUsLink");
}

void MainMenu::MoreAppsButton() {
    openLink(moreAppsLink, "moreAppsLink");
}

void MainMenu::ExitButton() {
    playOwnClip(*this, click);
    refs_.show(exitdialoge, "exitdialoge", true);
}

void MainMenu::ExitDialogYesButton() {
    playOwnClip(*this, click);
    engine().quit().request(0);
}

void MainMenu::ExitDialogNoButton() {
    playOwnClip(*this, click);
    refs_.show(exitdialoge, "exitdialoge", false);
}

void MainMenu::HomeButton() {
    playOwnClip(*this, click);
    refs_.show(Loading, "Loading", true);
    if (Slider* bar = refs_.need(loadingbar, "loadingbar")) bar->setValue(bar->minValue());
    // The load can already have failed when the call returns. The loading panel is then taken away
    // again, or it would stay over a menu that is going nowhere.
    if (loading::loadScene(*this, "Home", loading::percentBar(loadingbar))->failed)
        refs_.show(Loading, "Loading", false);
}

}  // namespace zb

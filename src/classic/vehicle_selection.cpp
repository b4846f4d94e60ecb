/*
 * Lets the player browse, buy and choose a vehicle, with activeObjectIdx as the state that
 * everything else hangs on. The arrow buttons change it through browseTo(); onUpdate() then
 * derives the buttons, the lock and the coin text from it each frame. NextBtnFun() reads that lock
 * to decide between a purchase dialog and moving on. Leaving in either direction shows the loading
 * panel, raises check so that the bar fills, and lets a routine swap the panels after a wait.
 */
#include "classic/vehicle_selection.hpp"

#include "ads/ad_manager.hpp"
#include "foundation/progress_keys.hpp"
#include "shared/wallet.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/routine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace zb {

void VehicleSelection::reflect(TypeBuilder<VehicleSelection>& t) {
    t.field("activeObjectIdx", &VehicleSelection::activeObjectIdx);
    t.field("isLocked", &VehicleSelection::isLocked);
    t.field("vehicleList", &VehicleSelection::vehicleList);
    t.field("vehicles", &VehicleSelection::vehicles);
    t.field("vehicleprice", &VehicleSelection::vehicleprice);
    t.field("Vehicle2Price", &VehicleSelection::Vehicle2Price);
    t.field("Vehicle3Price", &VehicleSelection::Vehicle3Price);
    t.field("Vehicle4Price", &VehicleSelection::Vehicle4Price);
    t.field("Vehicle5Price", &VehicleSelection::Vehicle5Price);
    t.field("Vehicle6Price", &VehicleSelection::Vehicle6Price);
    t.field("totalEarningTxt", &VehicleSelection::totalEarningTxt);
    t.field("vehiclepricetxt", &VehicleSelection::vehiclepricetxt);
    t.field("lockedImage", &VehicleSelection::lockedImage);
    t.field("buyBtn", &VehicleSelection::buyBtn);
    t.field("leftButton", &VehicleSelection::leftButton);
    t.field("rightButton", &VehicleSelection::rightButton);
    t.field("unlockDialog", &VehicleSelection::unlockDialog);
    t.field("insuficientCash", &VehicleSelection::insuficientCash);
    t.field("videodialog", &VehicleSelection::videodialog);
    t.field("loading", &VehicleSelection::loading);
    t.field("loadingbar", &VehicleSelection::loadingbar);
    t.field("check", &VehicleSelection::check);
    t.field("vehcicleselectionPanel", &VehicleSelection::vehcicleselectionPanel);
    t.field("vehicleSelectionScript", &VehicleSelection::vehicleSelectionScript);
    t.field("mainMenuPanel", &VehicleSelection::mainMenuPanel);
    t.field("mainMenuScript", &VehicleSelection::mainMenuScript);
    t.field("LevelSelectionPanel", &VehicleSelection::LevelSelectionPanel);
    t.field("LevelSelectionScript", &VehicleSelection::LevelSelectionScript);
    t.field("click", &VehicleSelection::click);
    t.field("SettingsClick", &VehicleSelection::SettingsClick);
    t.field("purchaseClip", &VehicleSelection::purchaseClip);
    t.op("LeftFun", &VehicleSelection::LeftFun);
    t.op("RightFun", &VehicleSelection::RightFun);
    t.op("NextBtnFun", &VehicleSelection::NextBtnFun);
    t.op("BackButtonFun", &VehicleSelection::BackButtonFun);
    t.op("UnlockYesFun", &VehicleSelection::UnlockYesFun);
    t.op("UnlockNoBtn", &VehicleSelection::UnlockNoBtn);
    t.op("CashOKBtnFun", &VehicleSelection::CashOKBtnFun);
    t.op("showdialog", &VehicleSelection::showdialog);
    t.op("showAd", &VehicleSelection::showAd);
    t.op("VideoNoBtn", &VehicleSelection::VideoNoBtn);
    t.op("GiveReward", &VehicleSelection::GiveReward);
}

// Indexes 1 to 5 stand for vehicles 2 to 6. These are the amounts actually charged; the
// vehicleprice list only feeds the price text, so a price change must be made in both places.
std::optional<int> VehicleSelection::purchasePrice(int index) const {
    switch (index) {
        case 1:
            return Vehicle2Price;
        case 2:
            return Vehicle3Price;
        case 3:
            return Vehicle4Price;
        case 4:
            return Vehicle5Price;
        case 5:
            return Vehicle6Price;
        default:
            return std::nullopt;
    }
}

// Indexes count from 0 but the stored flags from 1: index 2 reads the flag of vehicle 3.
bool VehicleSelection::owned(int index) const {
    return engine().prefs().getInt(keys::classicVehicleOwned(index + 1)) != 0;
}

void VehicleSelection::onEnable() {
    // Paired with the removal in onDisable(), so GiveReward() hears of a finished video only while
    // this component is enabled.
    if (auto* ads = AdManager::Instance(engine()))
        ads->onRewardedAdComplete.addListener(*this, &VehicleSelection::GiveReward);
    if (GameObject* shown = refs_.at(vehicleList, activeObjectIdx, "vehicleList"))
        shown->setActive(true);
    Prefs& prefs = engine().prefs();
    if (Text* coins = refs_.need(totalEarningTxt, "totalEarningTxt"))
        coins->text = " $ " + std::to_string(Wallet(prefs).balance());
    isLocked = false;
    // Written at every opening, so the first vehicle is owned even in an empty progress store.
    prefs.setInt(keys::classicVehicleOwned(1), 1);
    prefs.setInt(keys::kTexture, activeObjectIdx);
    designEvent(engine(), "UI_Navigation:Vehicle_Selection_Screen:Screen_Opened");
}

void VehicleSelection::onDisable() {
    if (auto* ads = AdManager::Instance(engine()))
        ads->onRewardedAdComplete.removeListener(*this, &VehicleSelection::GiveReward);
    designEvent(engine(), "UI_Navigation:Vehicle_Selection_Screen:Screen_Closed");
}

void VehicleSelection::onUpdate() {
    // Refreshed every frame, so coins earned or spent show up without anyone telling this panel.
    // It also overwrites the differently spaced texts set in onEnable() and UnlockYesFun().
    if (Text* coins = refs_.need(totalEarningTxt, "totalEarningTxt"))
        coins->text = std::to_string(Wallet(engine().prefs()).balance()) + "$";

    // With six vehicles, index 0 hides the left arrow, index 5 the right one, and those between
    // show both.
    int last = int(vehicleList.size()) - 1;
    if (activeObjectIdx != 0 && activeObjectIdx != last) {
        refs_.show(leftButton, "leftButton", true);
        refs_.show(rightButton, "rightButton", true);
    }
    if (activeObjectIdx == 0) {
        refs_.show(leftButton, "leftButton", false);
        refs_.show(rightButton, "rightButton", true);
    }
    if (activeObjectIdx == last) {
        refs_.show(rightButton, "rightButton", false);
        refs_.show(leftButton, "leftButton", true);
    }

    // The lock is worked out from scratch each frame: cleared first, then set again if the flag is
    // missing. A purchase therefore unlocks the vehicle at the next update with no further call.
    refs_.show(buyBtn, "buyBtn", false);
    refs_.show(lockedImage, "lockedImage", false);
    isLocked = false;
    // Only the first kOwnedFlags vehicles have an ownership flag. One at index 6 or later would
    // never count as locked.
    if (activeObjectIdx >= 0 && activeObjectIdx < kOwnedFlags && !owned(activeObjectIdx)) {
        refs_.show(buyBtn, "buyBtn", true);
        refs_.show(lockedImage, "lockedImage", true);
        isLocked = true;
    }

    if (check) fillBar();
}

void VehicleSelection::fillBar() {
    if (Slider* bar = refs_.need(loadingbar, "loadingbar")) bar->setValue(bar->value() + 1);
}

void VehicleSelection::browseTo(int index) {
    playOwnClip(*this, SettingsClick);
    int count = int(vehicleList.size());
    // Must come before the wrap below, which would otherwise divide by zero.
    if (count == 0) {
        refs_.error("vehicleList is empty; nothing to show");
        return;
    }
    // In C++ the remainder of a negative number is negative, hence the added count. With six
    // vehicles, -1 gives -1, then 5, and stays 5; index 6 gives 0.
    activeObjectIdx = (index % count + count) % count;
    // All entries are hidden before one is shown, so it does not matter which was on show. The two
    // lists run in parallel: the same index means the same vehicle in both.
    for (int i = 0; i < count; ++i) {
        if (GameObject* v = refs_.at(vehicleList, i, "vehicleList")) v->setActive(false);
        if (GameObject* v = refs_.at(vehicles, i, "vehicles")) v->setActive(false);
    }
    GameObject* shown = refs_.at(vehicleList, activeObjectIdx, "vehicleList");
    if (shown) {
        // Undoes any turn the model was left with, so each vehicle comes on show facing the same
        // way.
        if (GameObject* model = shown->child(0)) model->transform().setLocalEulerAngles({0, 0, 0});
        shown->setActive(true);
    }
    if (GameObject* v = refs_.at(vehicles, activeObjectIdx, "vehicles")) v->setActive(true);
    // Without an entry for this vehicle the previous price text stays, and the gap is reported.
    if (activeObjectIdx < int(vehicleprice.size())) {
        if (Text* price = refs_.need(vehiclepricetxt, "vehiclepricetxt"))
            price->text = std::to_string(vehicleprice[size_t(activeObjectIdx)]) + "$";
    } else {
        refs_.outOfRange("vehicleprice", activeObjectIdx, vehicleprice.size());
    }
}

void VehicleSelection::RightFun() {
    engine().log().info(std::to_string(activeObjectIdx));
    browseTo(activeObjectIdx + 1);
}

void VehicleSelection::LeftFun() {
    browseTo(activeObjectIdx - 1);
}

void VehicleSelection::NextBtnFun() {
    playOwnClip(*this, click);
    // Relies on the lock that the latest onUpdate() worked out.
    if (isLocked) {
        std::optional<int> price = purchasePrice(activeObjectIdx);
        // The price is tested first because it may be empty and must not be read then. A locked
        // vehicle with no price ends at the insuficientCash dialog. Nothing is spent here; that
        // waits for UnlockYesFun().
        bool affordable =
            price && Wallet(engine().prefs()).covers(*price) && !owned(activeObjectIdx);
        refs_.show(affordable ? unlockDialog : insuficientCash,
                   affordable ? "unlockDialog" : "insuficientCash", true);
        return;
    }
    if (GameObject* shown = refs_.at(vehicleList, activeObjectIdx, "vehicleList"))
        shown->setActive(false);
    refs_.show(loading, "loading", true);
    check = true;
    startRoutine(moveOn());
    designEvent(engine(),
                "UI_Navigation:Vehicle_Selection_Screen:Selected_Vehicle_" +
                    std::to_string(activeObjectIdx),
                0);
}

// Stores the choice only after the wait, in two forms: index 2 is written as vehicle 3 under
// kVehicle and as 2 under kTexture. Clearing check and the bar leaves the loading panel ready for
// its next use.
Routine VehicleSelection::moveOn() {
    co_await WaitSeconds{kNextSeconds};
    refs_.show(loading, "loading", false);
    Prefs& prefs = engine().prefs();
    prefs.setInt(keys::kVehicle, activeObjectIdx + 1);
    prefs.setInt(keys::kTexture, activeObjectIdx);
    if (Slider* bar = refs_.need(loadingbar, "loadingbar")) bar->setValue(0);
    check = false;
    refs_.show(vehicleSelectionScript, "vehicleSelectionScript", false);
    refs_.show(LevelSelectionScript, "LevelSelectionScript", true);
    refs_.show(vehcicleselectionPanel, "vehcicleselectionPanel", false);
    refs_.show(LevelSelectionPanel, "LevelSelectionPanel", true);
}

void VehicleSelection::BackButtonFun() {
    playOwnClip(*this, click);
    check = true;
    refs_.show(loading, "loading", true);
    startRoutine(backToMenu());
}

// Mirrors moveOn() towards the main menu, but stores no choice.
Routine VehicleSelection::backToMenu() {
    co_await WaitSeconds{kBackSeconds};
    refs_.show(vehcicleselectionPanel, "vehcicleselectionPanel", false);
    refs_.show(mainMenuScript, "mainMenuScript", true);
    refs_.show(vehicleSelectionScript, "vehicleSelectionScript", false);
    refs_.show(LevelSelectionScript, "LevelSelectionScript", false);
    refs_.show(mainMenuPanel, "mainMenuPanel", true);
    refs_.show(loading, "loading", false);
    check = false;
    if (Slider* bar = refs_.need(loadingbar, "loadingbar")) bar->setValue(0);
}

void VehicleSelection::UnlockYesFun() {
    playOwnClip(*this, click);
    Prefs& prefs = engine().prefs();
    std::optional<int> price = purchasePrice(activeObjectIdx);
    Wallet wallet(prefs);
    // The ownership flag is written by the callback given to trySpend(), not by this method, so
    // keep payment and flag together there. The vehicle number is captured as a value: index 1
    // marks vehicle 2. Only a successful spend plays the purchase sound.
    if (price && wallet.trySpend(*price, [vehicle = activeObjectIdx + 1](Prefs& p) {
            p.setInt(keys::classicVehicleOwned(vehicle), 1);
        }))
        playOwnClip(*this, purchaseClip);
    // The balance is read after the attempt, and the dialog closes whether or not the vehicle was
    // bought.
    if (Text* coins = refs_.need(totalEarningTxt, "totalEarningTxt"))
        coins->text = " " + std::to_string(wallet.balance()) + " $";
    refs_.show(unlockDialog, "unlockDialog", false);
}

void VehicleSelection::UnlockNoBtn() {
    playOwnClip(*this, click);
    refs_.show(unlockDialog, "unlockDialog", false);
}

void VehicleSelection::CashOKBtnFun() {
    playOwnClip(*this, click);
    refs_.show(insuficientCash, "insuficientCash", false);
}

void VehicleSelection::showdialog() {
    playOwnClip(*this, click);
    refs_.show(videodialog, "videodialog", true);
}

// The payment callback captures the engine and not this component, so it does not depend on the
// component still existing when the video ends.
void VehicleSelection::showAd() {
    playOwnClip(*this, click);
    // Paid by GiveReward while this panel is open, else by the ad manager: the coins are owed
    // even when the panel closes or its scene is unloaded during the video.
    if (auto* ads = AdManager::Instance(engine()))
        ads->ShowRewardedAdFor({std::string(kTypeName),
                                reflectedOperation(opKeyOf(&VehicleSelection::GiveReward)),
                                [&engine = engine()] { payRewardCoins(engine.prefs()); }});
    // The offer closes as soon as the video is asked for, without waiting for its outcome.
    refs_.show(videodialog, "videodialog", false);
}

void VehicleSelection::VideoNoBtn() {
    playOwnClip(*this, click);
    refs_.show(videodialog, "videodialog", false);
}

// Static and given only the store, so that both GiveReward() and the callback from showAd() can
// pay the same amount through it.
void VehicleSelection::payRewardCoins(Prefs& prefs) {
    Wallet(prefs).add(kRewardCoins);
}

void VehicleSelection::GiveReward() { payRewardCoins(engine().prefs()); }

}  // namespace zb

/*
 * Runs the bike shop: it steps through the bikes one at a time, shows the specs, price and lock of
 * the one at vehicleIndex, and sells it for coins or gives it for watched videos. Ownership, video
 * counts and the chosen bike are kept in the prefs, and refreshLock redraws the lock from them, so
 * it has to follow a change of bike or owner. Opening the screen starts again at the first bike
 * and subscribes to the ad manager's reward event; closing it unsubscribes. Next saves an owned
 * bike and starts the loading transition, or opens the unlock prompt for a locked one.
 */
#include "menus/bike_selection_script.hpp"

#include <string>

#include "ads/ad_manager.hpp"
#include "foundation/progress_keys.hpp"
#include "foundation/sfx_manager.hpp"
#include "shared/wallet.hpp"
#include "menus/bike_info.hpp"
#include "menus/loading_transition.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/tween/tween_system.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace zb {

// Position in the bikes list, counted from 0. Being static, it outlives the component, which is
// why onEnable sets it back.
int BikeSelectionScript::vehicleIndex = 0;

void BikeSelectionScript::reflect(TypeBuilder<BikeSelectionScript>& t) {
    t.field("menuScreen", &BikeSelectionScript::menuScreen);
    t.field("nextScreen", &BikeSelectionScript::nextScreen);
    t.field("loadingScreen", &BikeSelectionScript::loadingScreen);
    t.field("price", &BikeSelectionScript::price);
    t.field("lockedImage", &BikeSelectionScript::lockedImage);
    t.field("insufficientCashPanel", &BikeSelectionScript::insufficientCashPanel);
    t.field("unlockPanel", &BikeSelectionScript::unlockPanel);
    t.field("buyButton", &BikeSelectionScript::buyButton);
    t.field("leftArrow", &BikeSelectionScript::leftArrow);
    t.field("rightArrow", &BikeSelectionScript::rightArrow);
    t.field("bikes", &BikeSelectionScript::bikes);
    t.field("loadingBar", &BikeSelectionScript::loadingBar);
    t.field("topSpeedBar", &BikeSelectionScript::topSpeedBar);
    t.field("accelerationBar", &BikeSelectionScript::accelerationBar);
    t.field("brakesBar", &BikeSelectionScript::brakesBar);
    t.field("handlingBar", &BikeSelectionScript::handlingBar);
    t.field("loadingText", &BikeSelectionScript::loadingText);
    t.field("Earning", &BikeSelectionScript::Earning);
    t.field("Cash", &BikeSelectionScript::Cash);
    t.field("rewardedBikeAdText", &BikeSelectionScript::rewardedBikeAdText);
    t.field("topSpeedText", &BikeSelectionScript::topSpeedText);
    t.field("accelerationText", &BikeSelectionScript::accelerationText);
    t.field("brakesText", &BikeSelectionScript::brakesText);
    t.field("handlingText", &BikeSelectionScript::handlingText);
    t.field("rewardedCashAdDialogue", &BikeSelectionScript::rewardedCashAdDialogue);
    t.field("rewardedBikeAdDialogue", &BikeSelectionScript::rewardedBikeAdDialogue);
    t.field("rewardedBikeAdButton", &BikeSelectionScript::rewardedBikeAdButton);
    t.staticField("vehicleIndex", &BikeSelectionScript::vehicleIndex);
    t.op("LeftButtonFun", &BikeSelectionScript::LeftButtonFun);
    t.op("RightButtonFun", &BikeSelectionScript::RightButtonFun);
    t.op("Next", &BikeSelectionScript::Next);
    t.op("BuyButton", &BikeSelectionScript::BuyButton);
    t.op("Yes", &BikeSelectionScript::Yes);
    t.op("NO", &BikeSelectionScript::NO);
    t.op("OK", &BikeSelectionScript::OK);
    t.op("Back", &BikeSelectionScript::Back);
    t.op("FreeCashButton", &BikeSelectionScript::FreeCashButton);
    t.op("YesShowRewardedAdForFreeCash", &BikeSelectionScript::YesShowRewardedAdForFreeCash);
    t.op("NoShowRewardedAdForFreeCash", &BikeSelectionScript::NoShowRewardedAdForFreeCash);
    t.op("RewardBikeButton", &BikeSelectionScript::RewardBikeButton);
    t.op("YesShowRewardedAdForFreeBike", &BikeSelectionScript::YesShowRewardedAdForFreeBike);
    t.op("NoShowRewardedAdForFreeBike", &BikeSelectionScript::NoShowRewardedAdForFreeBike);
    t.op("SpecsChecker", &BikeSelectionScript::SpecsChecker);
    t.op("DoLoadingAnimation", &BikeSelectionScript::DoLoadingAnimation);
    // askForRewardedAd also refers to AddFreeCash through its reflected operation, so this entry
    // serves more than the scene's buttons.
    t.op("AddFreeCash", &BikeSelectionScript::AddFreeCash);
    t.op("GetFreeBike", &BikeSelectionScript::GetFreeBike);
}

// Owned means a stored value of exactly 1, which is what a purchase, a free bike and onEnable
// write.
bool BikeSelectionScript::owned(int index) const {
    return engine().prefs().getInt(keys::bikeOwned(index)) == 1;
}

void BikeSelectionScript::onCreate() {
    refreshLock();
}

// The index is reset before SpecsChecker and refreshLock run, because both read it to know which
// bike to describe.
void BikeSelectionScript::onEnable() {
    Prefs& prefs = engine().prefs();
    // The saved choice counts from 1, so this selects the first bike; it stands unless Next saves
    // another one.
    prefs.setInt(keys::kSelectedVehicle, 1);
    refs_.show(leftArrow, "leftArrow", false);
    refs_.show(rightArrow, "rightArrow", true);
    for (auto& bike : bikes)
        if (GameObject* b = bike.get()) b->setActive(false);
    vehicleIndex = 0;
    SpecsChecker();
    if (GameObject* b = refs_.at(bikes, 0, "bikes")) b->setActive(true);
    // The first bike belongs to everyone. Writing this before refreshLock keeps its price and lock
    // hidden, and it also makes the second bike eligible for the free-bike offer, which needs an
    // owned predecessor.
    prefs.setInt(keys::bikeOwned(0), 1);
    refreshLock();
    if (Slider* bar = refs_.need(loadingBar, "loadingBar")) bar->setValue(0);
    if (auto* ads = AdManager::Instance(engine())) {
        // Both listeners answer the same event: while the screen is open, one completed video pays
        // the free coins and also counts as a step towards the bike shown, whichever dialogue
        // asked for it.
        ads->onRewardedAdComplete.addListener(*this, &BikeSelectionScript::AddFreeCash);
        ads->onRewardedAdComplete.addListener(*this, &BikeSelectionScript::GetFreeBike);
    }
    designEvent(engine(), "UI_Navigation:Bike_Selection_Screen:Screen_Opened");
}

// Takes off exactly the two listeners onEnable added. Left in place, they would be added a second
// time at the next opening.
void BikeSelectionScript::onDisable() {
    if (auto* ads = AdManager::Instance(engine())) {
        ads->onRewardedAdComplete.removeListener(*this, &BikeSelectionScript::AddFreeCash);
        ads->onRewardedAdComplete.removeListener(*this, &BikeSelectionScript::GetFreeBike);
    }
    designEvent(engine(), "UI_Navigation:Bike_Selection_Screen:Screen_Closed");
}

void BikeSelectionScript::onUpdate() {
    // Read from the wallet every frame, so coins from a purchase or a video appear without those
    // paths having to refresh the label.
    if (Text* coins = refs_.need(Earning, "Earning"))
        coins->text = std::to_string(Wallet(engine().prefs()).balance()) + "$";
    loading::refresh(refs_.need(loadingBar, "loadingBar"), refs_.need(loadingText, "loadingText"),
                     engine().time().deltaTime);
}

// Draws everything that depends on ownership for the bike at vehicleIndex. It only reads the
// prefs, so callers have to change the index or the owner first and call it afterwards.
void BikeSelectionScript::refreshLock() {
    Prefs& prefs = engine().prefs();
    int i = vehicleIndex;
    refs_.show(lockedImage, "lockedImage", false);
    // Free bikes come in order: the offer shows on a locked bike whose predecessor is owned.
    bool offer = prefs.getInt(keys::bikeOwned(i - 1)) == 1 && prefs.getInt(keys::bikeOwned(i)) == 0;
    // With bikes 0 and 1 owned, bike 2 gets the offer, while bike 3 has to wait until 2 is owned.
    // Bike 0 gets none, since onEnable has marked it owned.
    refs_.show(rewardedBikeAdButton, "rewardedBikeAdButton", offer);
    if (Text* label = refs_.need(rewardedBikeAdText, "rewardedBikeAdText"))
        label->text = std::to_string(prefs.getInt(keys::bikeAdsShown(i))) + " / " +
                      std::to_string(kAdsForFreeBike);
    bool isOwned = prefs.getInt(keys::bikeOwned(i)) != 0;
    refs_.show(price, "price", !isOwned);
    refs_.show(lockedImage, "lockedImage", !isOwned);
    refs_.show(buyButton, "buyButton", !isOwned);
}

// Hides the whole row before showing one bike, so it need not know which one was visible before.
void BikeSelectionScript::showOnly(int index) {
    for (auto& bike : bikes)
        if (GameObject* b = bike.get()) b->setActive(false);
    if (GameObject* b = refs_.at(bikes, index, "bikes")) b->setActive(true);
}

// Gives null when there is no bike at the index or the bike carries no BikeInfo; the second case
// is also reported with the bike's path. Callers have to test the result.
BikeInfo* BikeSelectionScript::shownInfo() {
    GameObject* bike = refs_.at(bikes, vehicleIndex, "bikes");
    if (!bike) return nullptr;
    if (auto* info = bike->getComponent<BikeInfo>()) return info;
    refs_.error("bike " + bike->path() + " has no BikeInfo");
    return nullptr;
}

void BikeSelectionScript::showPrice() {
    BikeInfo* info = shownInfo();
    Text* label = refs_.need(Cash, "Cash");
    if (info && label) label->text = "UNLOCK IN " + std::to_string(info->price) + "$";
}

// The index moves first because the four calls after it all describe the bike it points to. At 0
// it stays put, so a press on the first bike redraws the same one.
void BikeSelectionScript::LeftButtonFun() {
    if (vehicleIndex > 0) --vehicleIndex;
    showOnly(vehicleIndex);
    SpecsChecker();
    refreshLock();
    showPrice();
    refs_.show(rightArrow, "rightArrow", true);
    refs_.show(leftArrow, "leftArrow", vehicleIndex != 0);
    playBikeClick(*this);
}

void BikeSelectionScript::RightButtonFun() {
    // The size is made a signed int so that an empty list gives a limit of -1 and the index stays
    // at 0; an unsigned size less one would wrap to a huge number.
    int count = int(bikes.size());
    if (vehicleIndex < count - 1) ++vehicleIndex;
    showOnly(vehicleIndex);
    SpecsChecker();
    refreshLock();
    showPrice();
    // With five bikes, stepping from 3 to 4 makes 4 + 1 equal the count, and the right arrow
    // disappears on the last one.
    refs_.show(rightArrow, "rightArrow", vehicleIndex + 1 != count);
    refs_.show(leftArrow, "leftArrow", true);
    playBikeClick(*this);
}

// Moves the four bars and their figures to the specs of the bike shown. Without a tween system the
// values are set at once, so the screen is right either way, only not animated.
void BikeSelectionScript::SpecsChecker() {
    BikeInfo* info = shownInfo();
    if (!info) return;
    auto* tweens = engine().system<TweenSystem>();
    // The tween starts from the slider's present value, so pressing an arrow in mid-movement
    // carries on from where the bar stands instead of jumping.
    auto bar = [&](const Ref<Slider>& ref, const char* field, int value) {
        Slider* s = refs_.need(ref, field);
        if (!s) return;
        if (!tweens) {
            s->setValue(float(value));
            return;
        }
        tweens
            ->floatTo(*this, s->value(), float(value), kSpecSeconds,
                      [ref](float v) {
                          // This runs on later frames, so it holds the reference rather than the
                          // pointer found above and looks the slider up each time; one that has
                          // gone is skipped.
                          if (Slider* target = ref.get()) target->setValue(v);
                      })
            .setSnapping();
    };
    // The text counterpart of bar: a spec of 75 ends as "75 %". It runs for the same kSpecSeconds,
    // so figure and bar arrive together.
    auto figure = [&](const Ref<Text>& ref, const char* field, int value) {
        Text* t = refs_.need(ref, field);
        if (!t) return;
        std::string to = std::to_string(value) + " %";
        if (!tweens) {
            t->text = to;
            return;
        }
        tweens->textTo(
            *this, t->text, to, kSpecSeconds,
            [ref](const std::string& s) {
                if (Text* target = ref.get()) target->text = s;
            },
            true, ScrambleMode::Numerals, "00");
    };
    bar(handlingBar, "handlingBar", info->handling);
    bar(topSpeedBar, "topSpeedBar", info->topSpeed);
    bar(accelerationBar, "accelerationBar", info->acceleration);
    bar(brakesBar, "brakesBar", info->brakes);
    figure(handlingText, "handlingText", info->handling);
    figure(topSpeedText, "topSpeedText", info->topSpeed);
    figure(accelerationText, "accelerationText", info->acceleration);
    figure(brakesText, "brakesText", info->brakes);
}

void BikeSelectionScript::Next() {
    if (owned(vehicleIndex)) {
        // Saved counting from 1, to match onEnable: the bike at index 2 is stored as 3. A locked
        // bike never gets this far, so the saved choice stays as it was while the unlock prompt is
        // open.
        engine().prefs().setInt(keys::kSelectedVehicle, vehicleIndex + 1);
        for (auto& bike : bikes)
            if (GameObject* b = bike.get()) b->setActive(false);
        DoLoadingAnimation(refs_.need(nextScreen, "nextScreen"));
    } else {
        refs_.show(unlockPanel, "unlockPanel", true);
    }
    playClick(*this);
    designEvent(engine(),
                "UI_Navigation:Bike_Selection_Screen:Selected_Bike_" + std::to_string(vehicleIndex),
                0);
}

// Tries to buy the bike shown and ends in one of four ways: no price known, already owned, too few
// coins, or sold. Only the last takes coins. The lock is not redrawn here; Yes does that after the
// call.
void BikeSelectionScript::BuyButton() {
    Prefs& prefs = engine().prefs();
    BikeInfo* info = shownInfo();
    Wallet wallet(prefs);
    if (!info) {
        // Nothing to price: no coins change hands.
    } else if (owned(vehicleIndex)) {
        // Owned while the prompt was open (a free-bike payout): nothing to pay.
        refs_.show(buyButton, "buyButton", false);
    } else if (!wallet.trySpend(info->price, [bike = vehicleIndex](Prefs& p) {
                   // Ownership is written in the callback handed to trySpend, which ties the bike
                   // to the payment. The index is captured by value, so the bike paid for is the
                   // one marked.
                   p.setInt(keys::bikeOwned(bike), 1);
               })) {
        refs_.show(insufficientCashPanel, "insufficientCashPanel", true);
    } else {
        // Read after the spend, so the price is already off: 5000 coins less a price of 3000 leave
        // 2000 to show.
        const int balance = wallet.balance();
        if (Text* coins = refs_.need(Earning, "Earning")) {
            coins->text = std::to_string(balance) + "$";
            if (auto* tweens = engine().system<TweenSystem>())
                tweens->textTo(
                    *this, coins->text, " " + std::to_string(balance) + " $ ", kPurchaseTextSeconds,
                    [ref = Earning](const std::string& s) {
                        if (Text* target = ref.get()) target->text = s;
                    },
                    true, ScrambleMode::Numerals, "00");
        }
        refs_.show(buyButton, "buyButton", false);
        if (SFXManager::instance) SFXManager::instance->PlayPurchase();
    }
    playClick(*this);
}

// BuyButton has to come before refreshLock, which then finds the new owner and clears the lock.
// When the coins fall short, the prompt closes all the same, the lock stays, and the
// insufficient-cash panel is left open.
void BikeSelectionScript::Yes() {
    playClick(*this);
    BuyButton();
    refs_.show(unlockPanel, "unlockPanel", false);
    refreshLock();
}

void BikeSelectionScript::NO() {
    playClick(*this);
    refs_.show(unlockPanel, "unlockPanel", false);
    refreshLock();
}

void BikeSelectionScript::OK() {
    playClick(*this);
    refs_.show(insufficientCashPanel, "insufficientCashPanel", false);
}

void BikeSelectionScript::Back() {
    showInterstitial(engine());
    playClick(*this);
    DoLoadingAnimation(refs_.need(menuScreen, "menuScreen"));
}

void BikeSelectionScript::FreeCashButton() {
    playClick(*this);
    refs_.show(rewardedCashAdDialogue, "rewardedCashAdDialogue", true);
}

// The dialogue stays open while the video is asked for; AddFreeCash closes it once the reward
// arrives.
void BikeSelectionScript::YesShowRewardedAdForFreeCash() {
    playClick(*this);
    askForRewardedAd();
}

void BikeSelectionScript::NoShowRewardedAdForFreeCash() {
    playClick(*this);
    refs_.show(rewardedCashAdDialogue, "rewardedCashAdDialogue", false);
}

void BikeSelectionScript::RewardBikeButton() {
    playClick(*this);
    refs_.show(rewardedBikeAdDialogue, "rewardedBikeAdDialogue", true);
}

void BikeSelectionScript::YesShowRewardedAdForFreeBike() {
    playClick(*this);
    // Read before the video can pay out.
    int credited = engine().prefs().getInt(keys::bikeAdsShown(vehicleIndex));
    askForRewardedAd();
    // Compares the count from before this request. If the target were 3, a stored 3 would close
    // the dialogue, while 0, 1 or 2 would leave it open for another video.
    if (credited > kAdsForFreeBike - 1)
        refs_.show(rewardedBikeAdDialogue, "rewardedBikeAdDialogue", false);
}

void BikeSelectionScript::NoShowRewardedAdForFreeBike() {
    playClick(*this);
    refs_.show(rewardedBikeAdDialogue, "rewardedBikeAdDialogue", false);
}

void BikeSelectionScript::askForRewardedAd() {
    // While this screen is open its two listeners pay the reward; once it has closed (or its
    // scene gone) before the reward arrives, the ad manager pays the same, for the bike shown now.
    if (auto* ads = AdManager::Instance(engine()))
        ads->ShowRewardedAdFor({std::string(kTypeName),
                                reflectedOperation(opKeyOf(&BikeSelectionScript::AddFreeCash)),
                                [&engine = engine(), bike = vehicleIndex] {
                                    // The callback may run after this component is gone, so it
                                    // captures the engine and the bike's index and never touches
                                    // the component itself. That is also why the two payout
                                    // functions take the prefs as an argument.
                                    Prefs& prefs = engine.prefs();
                                    // Puts the coins and the bike step under one transaction;
                                    // stepTowardsFreeBike opens its own inside it.
                                    PrefsTransaction reward(prefs);
                                    payFreeCash(prefs);
                                    stepTowardsFreeBike(prefs, bike);
                                }});
}

void BikeSelectionScript::payFreeCash(Prefs& prefs) {
    Wallet(prefs).add(kFreeCash);
}

// Counts one video for the bike and hands it over when the target is reached. With a target of 3,
// a stored 2 becomes 3 and the bike is owned; further videos raise the count and write the same
// ownership again.
void BikeSelectionScript::stepTowardsFreeBike(Prefs& prefs, int bike) {
    PrefsTransaction reward(prefs);
    // The sum stops at the largest int instead of wrapping to a negative count, which would fall
    // below the target again.
    int count = saturatingAdd(prefs.getInt(keys::bikeAdsShown(bike)), 1);
    prefs.setInt(keys::bikeAdsShown(bike), count);
    if (count > kAdsForFreeBike - 1) prefs.setInt(keys::bikeOwned(bike), 1);
}

void BikeSelectionScript::AddFreeCash() {
    payFreeCash(engine().prefs());
    refs_.show(rewardedCashAdDialogue, "rewardedCashAdDialogue", false);
}

// Credits the bike on show when the reward arrives, then redraws, because the step changes the
// video count and may have removed the lock.
void BikeSelectionScript::GetFreeBike() {
    stepTowardsFreeBike(engine().prefs(), vehicleIndex);
    refreshLock();
}

// Shared by Next and Back, which differ only in the screen they pass. onUpdate hands the same bar
// to loading::refresh on every frame.
void BikeSelectionScript::DoLoadingAnimation(GameObject* gameObjectToActivate) {
    loading::start(*this, loadingBar, loadingScreen, gameObjectToActivate, true);
}

}  // namespace zb

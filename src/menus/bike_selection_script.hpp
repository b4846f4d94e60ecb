#pragma once
// Bike selection: one bike model at a time with four stat bars, browsed with arrows; a locked
// bike is bought with coins or earned with three rewarded videos, and rewarded videos also pay
// 300 free coins. The chosen bike's index stays in vehicleIndex for the race.
//
// Bike i is owned when "bike" + i holds 1; "bike" + i + "adsShown" counts the videos credited
// to it. Bike 0 is always owned.

#include <vector>

#include "shared/screen_support.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class BikeInfo;
class Prefs;
class Slider;
class Text;

class BikeSelectionScript : public Component {
    ZB_COMPONENT(BikeSelectionScript)
public:
    static constexpr int kFreeCash = 300;
    static constexpr int kAdsForFreeBike = 3;
    static constexpr float kSpecSeconds = 0.5f;
    static constexpr float kPurchaseTextSeconds = 0.4f;

    Ref<GameObject> menuScreen;
    Ref<GameObject> nextScreen;
    Ref<GameObject> loadingScreen;
    Ref<GameObject> price;
    Ref<GameObject> lockedImage;
    Ref<GameObject> insufficientCashPanel;
    Ref<GameObject> unlockPanel;
    Ref<GameObject> buyButton;
    Ref<GameObject> leftArrow;
    Ref<GameObject> rightArrow;
    std::vector<Ref<GameObject>> bikes;
    Ref<Slider> loadingBar;
    Ref<Slider> topSpeedBar;
    Ref<Slider> accelerationBar;
    Ref<Slider> brakesBar;
    Ref<Slider> handlingBar;
    Ref<Text> loadingText;
    Ref<Text> Earning;
    Ref<Text> Cash;
    Ref<Text> rewardedBikeAdText;
    Ref<Text> topSpeedText;
    Ref<Text> accelerationText;
    Ref<Text> brakesText;
    Ref<Text> handlingText;
    Ref<GameObject> rewardedCashAdDialogue;
    Ref<GameObject> rewardedBikeAdDialogue;
    Ref<GameObject> rewardedBikeAdButton;

    // The bike shown, from 0; 0 whenever the panel is enabled. Outlives scene loads: the race
    // reads it.
    static int vehicleIndex;

    static void reflect(TypeBuilder<BikeSelectionScript>& t);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void LeftButtonFun();
    void RightButtonFun();
    void Next();
    void BuyButton();
    void Yes();
    void NO();
    void OK();
    void Back();
    void FreeCashButton();
    void YesShowRewardedAdForFreeCash();
    void NoShowRewardedAdForFreeCash();
    void RewardBikeButton();
    void YesShowRewardedAdForFreeBike();
    void NoShowRewardedAdForFreeBike();
    void SpecsChecker();
    void DoLoadingAnimation(GameObject* gameObjectToActivate);
    // Rewarded-video handlers, listening while the panel is enabled.
    void AddFreeCash();
    void GetFreeBike();

private:
    void refreshLock();
    void showOnly(int index);
    BikeInfo* shownInfo();
    void showPrice();
    bool owned(int index) const;
    void askForRewardedAd();  // a video whose reward is paid even if this screen closes first
    static void payFreeCash(Prefs& prefs);
    static void stepTowardsFreeBike(Prefs& prefs, int bike);  // the bike is free at the third

    SceneRefs refs_{*this};
};

}  // namespace zb

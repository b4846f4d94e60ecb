#pragma once
// The classic vehicle selection, second panel of "Main Menu": one vehicle on show at a time,
// browsed with wrapping arrows; a locked vehicle is bought with coins, a rewarded video asked for
// here pays 100 coins once (even if the panel has closed when it pays), and Next stores the choice
// and opens the level selection.
//
// Vehicle n (from 1) is owned when "Vehicle" + n holds 1; vehicle 1 always is.

#include <memory>
#include <optional>
#include <vector>

#include "shared/screen_support.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Prefs;
class Slider;
class Text;

class VehicleSelection : public Component {
    ZB_COMPONENT(VehicleSelection)
public:
    static constexpr int kRewardCoins = 100;
    static constexpr int kOwnedFlags = 6;  // "Vehicle1" .. "Vehicle6"
    static constexpr float kNextSeconds = 1;
    static constexpr float kBackSeconds = 2;

    int activeObjectIdx = 0;
    bool isLocked = false;
    std::vector<Ref<GameObject>> vehicleList;
    std::vector<Ref<GameObject>> vehicles;
    std::vector<int> vehicleprice;
    int Vehicle2Price = 0;
    int Vehicle3Price = 0;
    int Vehicle4Price = 0;
    int Vehicle5Price = 0;
    int Vehicle6Price = 0;
    Ref<Text> totalEarningTxt;
    Ref<Text> vehiclepricetxt;
    Ref<GameObject> lockedImage;
    Ref<GameObject> buyBtn;
    Ref<GameObject> leftButton;
    Ref<GameObject> rightButton;
    Ref<GameObject> unlockDialog;
    Ref<GameObject> insuficientCash;
    Ref<GameObject> videodialog;
    Ref<GameObject> loading;
    Ref<Slider> loadingbar;
    bool check = false;
    Ref<GameObject> vehcicleselectionPanel;
    Ref<GameObject> vehicleSelectionScript;
    Ref<GameObject> mainMenuPanel;
    Ref<GameObject> mainMenuScript;
    Ref<GameObject> LevelSelectionPanel;
    Ref<GameObject> LevelSelectionScript;
    std::shared_ptr<AudioClip> click;
    std::shared_ptr<AudioClip> SettingsClick;
    std::shared_ptr<AudioClip> purchaseClip;  // a vehicle bought

    static void reflect(TypeBuilder<VehicleSelection>& t);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void LeftFun();
    void RightFun();
    void NextBtnFun();
    void BackButtonFun();
    void UnlockYesFun();
    void UnlockNoBtn();
    void CashOKBtnFun();
    void showdialog();
    void showAd();
    // The video offer's "no": click sound, offer hidden.
    void VideoNoBtn();
    void GiveReward();

private:
    // The purchase price of the vehicle at this index; nullopt for index 0 and past the five.
    std::optional<int> purchasePrice(int index) const;
    bool owned(int index) const;
    static void payRewardCoins(Prefs& prefs);  // the video's 100 coins
    void browseTo(int index);
    void fillBar();
    Routine moveOn();
    Routine backToMenu();

    SceneRefs refs_{*this};
};

}  // namespace zb

#pragma once
// The classic "Game Over" screen: pays the level's earnings into the coin balance, counts the
// earnings and the time left into their texts, shows the result panel with its sound, unlocks the
// next level after the highest unlocked one was completed, asks for a rating every third level
// until the player rates, and leads to a restart, the next level (only once it is open) or the
// menu.

#include <memory>
#include <string>

#include "platform/audio/audio_clip.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Slider;

class FinalGameOver : public Component {
    ZB_COMPONENT(FinalGameOver)
public:
    Ref<GameObject> crash;
    Ref<GameObject> timeUp;
    Ref<GameObject> levelComplete;
    Ref<GameObject> loading;
    Ref<GameObject> earningTxt;
    Ref<GameObject> totalEarningTxt;  // not shown by this screen
    Ref<GameObject> timeTxt;
    Ref<GameObject> dialog;  // the rating prompt
    Ref<GameObject> nextButton;  // shown only when the next level is open
    std::shared_ptr<AudioClip> levelCompleteClip;
    std::shared_ptr<AudioClip> CrashClip;
    Ref<Slider> loadingbar;
    int totalEarning = 0;
    std::string rateUsLink = "market://details?id=com.zembrala.game";  // the app's store page

    static constexpr float kCountSeconds = 2;
    static constexpr int kLastLevel = 15;
    static constexpr int kRatingEvery = 3;

    static void reflect(TypeBuilder<FinalGameOver>& t);

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    void Restart();
    void Next();
    void mainMenu();
    void rateusnow();
    void rateuslater();

private:
    void countInto(const Ref<GameObject>& holder, std::string_view field, const std::string& to);
    void failed(const Ref<GameObject>& panel);
    void completed();
    void loadWithBar(const std::string& scene);
    int level() const;
    bool nextLevelOpen() const;
};

}  // namespace zb

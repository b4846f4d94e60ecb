#pragma once
// One card of the daily rewards grid: its day, icon and amount, tinted when it is the day to
// claim next, with its own claim button that DailyRewardds shows and hides.

#include <string>

#include "platform/engine/object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "rewards/rewardd.hpp"

namespace zb {

class RewardPref : public Component {
    ZB_COMPONENT(RewardPref)
public:
    Ref<Image> background;
    Color defaultColor;
    Color currentStreakColor;
    Ref<Text> dayText;
    Ref<Text> rewardValue;
    Ref<Image> rewardIcon;
    std::string rewardGold;  // sprites
    std::string rewardDiamond;
    Ref<Button> claimButton;

    static void reflect(TypeBuilder<RewardPref>& t);

    // day and currentStreak count from 0.
    void SetRewardData(int day, int currentStreak, const Rewardd& reward);
    void ClaimRewardButton();
};

}  // namespace zb

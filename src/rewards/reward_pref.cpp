/*
 * Fills one reward card from the data it is handed and passes a tap on its button to the running
 * DailyRewardds. The card keeps no day or claim state of its own, so it shows whatever the last
 * SetRewardData() call gave it.
 */
#include "rewards/reward_pref.hpp"

#include <fmt/format.h>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "rewards/daily_rewardds.hpp"

namespace zb {

void RewardPref::reflect(TypeBuilder<RewardPref>& t) {
    t.field("background", &RewardPref::background);
    t.field("defaultColor", &RewardPref::defaultColor);
    t.field("currentStreakColor", &RewardPref::currentStreakColor);
    t.field("dayText", &RewardPref::dayText);
    t.field("rewardValue", &RewardPref::rewardValue);
    t.field("rewardIcon", &RewardPref::rewardIcon);
    t.field("rewardGold", &RewardPref::rewardGold);
    t.field("rewardDiamond", &RewardPref::rewardDiamond);
    t.field("claimButton", &RewardPref::claimButton);
    t.op("ClaimRewardButton", &RewardPref::ClaimRewardButton);
}

void RewardPref::SetRewardData(int day, int currentStreak, const Rewardd& reward) {
    if (Text* label = dayText.get()) label->text = fmt::format("Day {}", day + 1);
    // GOLD takes the rewardGold sprite and any other kind rewardDiamond, so a CASH reward shows
    // the diamond one.
    if (Image* icon = rewardIcon.get())
        icon->sprite = reward.type == RewardType::GOLD ? rewardGold : rewardDiamond;
    if (Text* amount = rewardValue.get()) amount->text = std::to_string(reward.value);
    if (Image* back = background.get())
        back->color = day == currentStreak ? currentStreakColor : defaultColor;
}

// No day is passed on: ClaimReward() pays the current streak day whichever card was tapped, which
// is why DailyRewardds hides the buttons of the other cards.
void RewardPref::ClaimRewardButton() {
    if (DailyRewardds* daily = DailyRewardds::instance.get())
        daily->ClaimReward();
    else
        engine().log().error(
            "RewardPref.ClaimRewardButton: no DailyRewardds is running to claim with");
    // Hidden even when the claim did nothing; the next refresh shows it where a claim is due.
    if (Button* button = claimButton.get()) button->gameObject().setActive(false);
}

}  // namespace zb

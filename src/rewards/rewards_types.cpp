/*
 * Registers the five rewards components by type; a new component of this screen has to join the
 * list for scenes to use it.
 */
#include "rewards/rewards_types.hpp"

#include "rewards/claim_reward_panel.hpp"
#include "rewards/close_rewards_screen.hpp"
#include "rewards/daily_rewardds.hpp"
#include "rewards/manager_for_rewards.hpp"
#include "rewards/reward_pref.hpp"

namespace zb {

void registerRewardsTypes() {
    registerTypes<DailyRewardds, RewardPref, ClaimRewardPanel, ManagerForRewards,
                  CloseRewardsScreen>();
}

}  // namespace zb

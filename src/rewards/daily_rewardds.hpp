#pragma once
// The daily reward streak: one claim per cool-down of 24 hours, each paying the reward of the
// current streak day and moving the streak a day on, round the days; more than 48 hours after
// the last claim the streak falls back to day 1. The streak and the last claim's UTC time live
// in the progress store; the state is re-evaluated once a second.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/services/clock.hpp"
#include "platform/ui/text.hpp"
#include "rewards/reward_pref.hpp"
#include "rewards/rewardd.hpp"

namespace zb {

class DailyRewardds : public Component {
    ZB_COMPONENT(DailyRewardds)
public:
    Ref<Text> status;
    Ref<RewardPref> rewardPref;  // the card template
    Ref<GameObject> rewardsGrid;
    std::vector<Rewardd> rewardds;  // element d is the reward of day d + 1
    Ref<GameObject> claimRewardPanel;
    Ref<GameObject> claimrewardIndicator;
    int maxStreakCount = 8;
    float claimCoolDown = 24;                  // hours
    float claimDeadLine = 48;                  // hours
    std::vector<Ref<RewardPref>> rewardCards;  // the copies of the template, in day order

    static Ref<DailyRewardds> instance;
    static bool canClaimReward;

    static void reflect(TypeBuilder<DailyRewardds>& t);

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDestroy() override;

    void ClaimReward();
    void UpdateRewardsState();
    void UpdateRewardsUI();

    // Over "currentStreak": the 0-based day whose reward is claimed next.
    int currentStreak() const;
    void setCurrentStreak(int day);
    // Over "lastClaimedTime": none when absent, empty or not a date and time.
    std::optional<TimePoint> lastClaimTime();
    void setLastClaimTime(std::optional<TimePoint> utc);

private:
    void buildCards();
    Routine refreshEverySecond();
    int streakDay();  // currentStreak, or day 1 when the stored value is out of range
    RewardPref* card(int day) const;
    void openDailyRewardsScreen();

    RoutineId refresh_ = 0;
    bool started_ = false;
    // Stored-data and scene faults are reported once, not once a second.
    std::string reportedBadTime_;
    std::optional<int> reportedBadStreak_;
    bool reportedNoMenu_ = false;
};

}  // namespace zb

#pragma once
// One day's reward of the daily streak, as the scene lists them in DailyRewardds.rewardds.

#include <string>

#include "platform/engine/reflection.hpp"

namespace zb {
// Both kinds pay into the one coin balance; the kind picks the icon and the wallet operation.
enum class RewardType { GOLD = 0, CASH = 1 };
}  // namespace zb

ZB_ENUM(zb::RewardType, {"GOLD", 0}, {"CASH", 1})

namespace zb {

struct Rewardd {
    ZB_RECORD(Rewardd)
    RewardType type = RewardType::GOLD;
    int value = 0;
    std::string name;  // the currency word the claim panel shows after the amount
    int rewardno = 0;  // carried for the scene's own bookkeeping; the code never reads it

    static void reflect(RecordBuilder<Rewardd>& r) {
        r.field("type", &Rewardd::type);
        r.field("value", &Rewardd::value);
        r.field("name", &Rewardd::name);
        r.field("rewardno", &Rewardd::rewardno);
    }
};

}  // namespace zb

/*
 * Shows a paid reward as an icon and a line of text, and hides itself again. The panel publishes
 * itself in a static instance on creation, which DailyRewardds uses to reach it after a claim.
 * Touch blocking is switched together with the object's active state.
 */
#include "rewards/claim_reward_panel.hpp"

#include <fmt/format.h>

namespace zb {

Ref<ClaimRewardPanel> ClaimRewardPanel::instance;

void ClaimRewardPanel::reflect(TypeBuilder<ClaimRewardPanel>& t) {
    t.field("rewardIcon", &ClaimRewardPanel::rewardIcon);
    t.field("rewardValue", &ClaimRewardPanel::rewardValue);
    t.field("cg", &ClaimRewardPanel::cg);
    t.field("rewardGold", &ClaimRewardPanel::rewardGold);
    t.field("rewardDiamond", &ClaimRewardPanel::rewardDiamond);
    t.staticField("instance", &ClaimRewardPanel::instance);
    t.op("Hide", &ClaimRewardPanel::Hide);
}

void ClaimRewardPanel::onCreate() {
    instance = refTo(this);
}

void ClaimRewardPanel::onStart() {
    Hide();
}

void ClaimRewardPanel::onDestroy() {
    // Cleared only by the panel that holds it, so destroying an older copy leaves a newer one
    // reachable.
    if (instance.get() == this) instance = {};
}

void ClaimRewardPanel::Show(const Rewardd& rewardd) {
    // GOLD takes the gold sprite and anything else the diamond one. A value of 50 named "Coins"
    // reads "Got 50 Coins".
    if (Image* icon = rewardIcon.get())
        icon->sprite = rewardd.type == RewardType::GOLD ? rewardGold : rewardDiamond;
    if (Text* label = rewardValue.get())
        label->text = fmt::format("Got {} {}", rewardd.value, rewardd.name);
    gameObject().setActive(true);
    if (InputGroup* group = cg.get()) group->blocksRaycasts = true;
}

void ClaimRewardPanel::Hide() {
    if (InputGroup* group = cg.get()) group->blocksRaycasts = false;
    gameObject().setActive(false);
}

}  // namespace zb

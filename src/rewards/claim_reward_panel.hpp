#pragma once
// The panel that tells the player what a claim paid. Hidden from its first start until a claim
// shows it; it takes the touches aimed at what lies beneath only while it is shown.

#include <string>

#include "platform/engine/object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_group.hpp"
#include "platform/ui/text.hpp"
#include "rewards/rewardd.hpp"

namespace zb {

class ClaimRewardPanel : public Component {
    ZB_COMPONENT(ClaimRewardPanel)
public:
    Ref<Image> rewardIcon;
    Ref<Text> rewardValue;
    Ref<InputGroup> cg;
    std::string rewardGold;  // sprites
    std::string rewardDiamond;

    static Ref<ClaimRewardPanel> instance;

    static void reflect(TypeBuilder<ClaimRewardPanel>& t);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void Show(const Rewardd& rewardd);
    void Hide();
};

}  // namespace zb

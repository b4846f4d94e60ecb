#pragma once
// The wallet of the daily rewards screen: both reward kinds pay into the one coin balance
// "TotalEarning", and its two labels show that balance with thousands separators.

#include "platform/engine/object.hpp"
#include "platform/ui/text.hpp"

namespace zb {

class ManagerForRewards : public Component {
    ZB_COMPONENT(ManagerForRewards)
public:
    Ref<Text> goldText;
    Ref<Text> cashText;

    static Ref<ManagerForRewards> instance;

    static void reflect(TypeBuilder<ManagerForRewards>& t);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Gold and Cash are two names for the same stored balance.
    int Gold() const;
    int Cash() const;

    void AddGold(int value);
    void AddCash(int value);
    void UpdateUI();
};

}  // namespace zb

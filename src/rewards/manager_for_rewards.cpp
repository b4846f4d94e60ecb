/*
 * Pays rewards into the stored coin balance through a Wallet made afresh for each call, and shows
 * the result on two labels. No amount is kept here: every add is followed by UpdateUI(), which
 * reads the balance back from the store. Other code reaches the component through the static
 * instance, set on creation.
 */
#include "rewards/manager_for_rewards.hpp"

#include "shared/wallet.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/text.hpp"

namespace zb {

Ref<ManagerForRewards> ManagerForRewards::instance;

void ManagerForRewards::reflect(TypeBuilder<ManagerForRewards>& t) {
    t.field("goldText", &ManagerForRewards::goldText);
    t.field("cashText", &ManagerForRewards::cashText);
    t.staticField("instance", &ManagerForRewards::instance);
    t.op("AddGold", &ManagerForRewards::AddGold);
    t.op("AddCash", &ManagerForRewards::AddCash);
    t.op("UpdateUI", &ManagerForRewards::UpdateUI);
}

void ManagerForRewards::onCreate() {
    instance = refTo(this);
}

void ManagerForRewards::onStart() {
    UpdateUI();
}

void ManagerForRewards::onDestroy() {
    // A newer component may have taken over the instance by now; only its own entry is cleared.
    if (instance.get() == this) instance = {};
}

int ManagerForRewards::Gold() const { return Wallet(engine().prefs()).balance(); }
int ManagerForRewards::Cash() const { return Wallet(engine().prefs()).balance(); }

void ManagerForRewards::AddGold(int value) {
    Wallet(engine().prefs()).add(value);
    UpdateUI();
}

void ManagerForRewards::AddCash(int value) {
    Wallet(engine().prefs()).add(value);
    UpdateUI();
}

// Coins changed elsewhere in the store appear only at the next call. A label that is not set is
// skipped.
void ManagerForRewards::UpdateUI() {
    if (Text* gold = goldText.get()) gold->text = numberN0(Gold());
    if (Text* cash = cashText.get()) cash->text = numberN0(Cash());
}

}  // namespace zb

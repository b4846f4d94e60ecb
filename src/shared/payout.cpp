/*
 * Credits a level's stored earning to the wallet and moves the highest unlocked level on.
 */
#include "shared/payout.hpp"

#include <string>

#include "foundation/progress_keys.hpp"
#include "shared/wallet.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/prefs.hpp"

namespace zb {

Payout payEarning(Prefs& prefs, Log& log, std::string_view reader) {
    int earning = prefs.getInt(keys::kEarning);
    if (earning < 0) {
        log.error(std::string(reader) + ": \"Earning\" " + std::to_string(earning) +
                  " is below 0; paying 0");
        earning = 0;
    }
    // "Earning" stays stored after it is paid, so each call adds it again: call this once per
    // finished level.
    return {earning, Wallet(prefs).add(earning)};
}

bool unlockNextIfHighest(Prefs& prefs, std::string_view unlockedKey, int finishedLevel) {
    int unlocked = prefs.getInt(unlockedKey);
    // With level 4 unlocked, finishing 3 changes nothing and finishing 4 stores 5.
    if (unlocked != finishedLevel) return false;
    prefs.setInt(unlockedKey, saturatingAdd(unlocked, 1));
    return true;
}

}  // namespace zb

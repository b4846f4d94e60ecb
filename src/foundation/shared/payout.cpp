/*
 * Reads, changes and writes back integer progress values, using saturating sums.
 */
#include "foundation/shared/payout.hpp"

#include "foundation/progress_keys.hpp"
#include "platform/prefs/prefs.hpp"

namespace zb {

// "Earning" is not cleared, so call this once per finished level: 100 plus 50 stores 150, and a
// second call 200.
int payEarning(Prefs& prefs) {
    int total = saturatingAdd(prefs.getInt(keys::kTotalEarning), prefs.getInt(keys::kEarning));
    prefs.setInt(keys::kTotalEarning, total);
    return total;
}

bool unlockNextIfHighest(Prefs& prefs, std::string_view unlockedKey, int finishedLevel) {
    int unlocked = prefs.getInt(unlockedKey);
    if (unlocked != finishedLevel) return false;
    prefs.setInt(unlockedKey, saturatingAdd(unlocked, 1));
    return true;
}

}  // namespace zb

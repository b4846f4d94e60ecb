#pragma once
// Paying a finished level and unlocking the next one, the same in both flows: the level's
// earnings are stored under "Earning" first and added from there to the shared coin balance, and
// only finishing the highest unlocked level unlocks another (replaying an earlier one does not).

#include <string_view>

namespace zb {

class Log;
class Prefs;

struct Payout {
    int earning;  // what was paid
    int total;    // the balance after it
};

// "TotalEarning" + "Earning", stored. Play never stores a negative "Earning"; one found there pays
// nothing, with an error line naming the reader.
Payout payEarning(Prefs& prefs, Log& log, std::string_view reader);

// Raises `unlockedKey` by one when it equals `finishedLevel`; true when it did.
bool unlockNextIfHighest(Prefs& prefs, std::string_view unlockedKey, int finishedLevel);

}  // namespace zb
